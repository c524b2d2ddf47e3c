// A cleaner whose state and stages tests can reach, and helpers to run a filter pass into a
// temporary folder and to see what a pass left on disk.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "db_cleaner.h"
#include "design_texts.h"
#include "recording_surface.h"
#include "test_parser.h"

namespace qel::test {

class TestCleaner : public CDBCleaner {
 public:
  using CDBCleaner::boRemove;
  using CDBCleaner::CDBCleaner;
  using CDBCleaner::dCursor;
  using CDBCleaner::dErrorObjects;
  using CDBCleaner::FilterNextObject;
  using CDBCleaner::GetObjectId;
  using CDBCleaner::iAIChars;
  using CDBCleaner::iHumanChars;
  using CDBCleaner::lObjectKind;
  using CDBCleaner::ParseCampaignHeader;
  using CDBCleaner::UseInput;

  // Init with the surface, bytes loaded as the open input, for calling one stage directly.
  void Load(RecordingSurface& surface, std::string_view bytes) {
    Init(&surface, &surface, "db.sds");
    UseInput(ByteSource(bytes));
  }
};

// What a pass wrote.
struct Outputs {
  std::string dbout;
  std::string deleted;
};

inline Outputs ReadOutputs(const std::filesystem::path& folder) {
  return {ReadWholeFile(folder / kDbOutName), ReadWholeFile(folder / kDeletedName)};
}

// A filter pass over bytes in memory, named "db.sds" in messages, writing into folder.
inline Outputs FilterInto(TestCleaner& cleaner, RecordingSurface& surface,
                          const std::filesystem::path& folder, std::string_view bytes) {
  cleaner.Init(&surface, &surface, "db.sds");
  cleaner.SetOutputFolder(folder);
  cleaner.ParseBytes("FilterDB", bytes);
  return ReadOutputs(folder);
}

// The statistics pane after a pass.
inline std::string Statistics(int campaign, int humans, int ais, int ships, int other,
                              int removed) {
  return "Campaign objects (not accurate): " + std::to_string(campaign) +
         "\r\nHuman Character Objects: " + std::to_string(humans) +
         "\r\nAI Character Objects: " + std::to_string(ais) +
         "\r\nShip Objects: " + std::to_string(ships) +
         "\r\nOther (Auction etc.. ): " + std::to_string(other) +
         "\r\n\r\nREMOVED: " + std::to_string(removed);
}

// Everything under a folder: each entry's relative path with its mode and either its bytes or,
// for a symbolic link, where it points. Two equal snapshots mean nothing was written, renamed,
// left behind or removed.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    const auto status = entry.symlink_status();
    const std::string mode = std::to_string(static_cast<int>(status.permissions())) + " ";
    if (fs::is_symlink(status))
      entries[name] = "link to " + fs::read_symlink(entry.path()).string();
    else if (fs::is_directory(status))
      entries[name] = mode + "folder";
    else
      entries[name] = mode + ReadWholeFile(entry.path());
  }
  return entries;
}

}  // namespace qel::test
