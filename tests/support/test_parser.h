// A parser whose state and decoders tests can reach, over databases held in memory or in files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "db_parser.h"
#include "recording_surface.h"

namespace qel::test {

class TestParser : public CDBParser {
 public:
  using CDBParser::boRemove;
  using CDBParser::CDBParser;
  using CDBParser::dCursor;
  using CDBParser::dErrorObjects;
  using CDBParser::dFileLen;
  using CDBParser::dShipObjects;
  using CDBParser::iAIChars;
  using CDBParser::iHumanChars;
  using CDBParser::lObjectKind;
  using CDBParser::ParseCampaignHeader;
  using CDBParser::ParseCharacter;
  using CDBParser::ParseMapDesc;
  using CDBParser::ParseNextObject;
  using CDBParser::ReadNumber;
  using CDBParser::UseInput;

  // Init with the surface and a file name that names the database in messages.
  void Ready(RecordingSurface& surface, std::string name = "test.sds") {
    Init(&surface, &surface, std::move(name));
  }
  // Loads bytes as the open input, for calling one decoder directly.
  void Load(std::string_view bytes) { UseInput(ByteSource(bytes)); }
};

// A file in a fresh temporary folder, removed with the folder.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path Write(const std::string& name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace qel::test
