// Fuzzing the read window's edge: the records of any input, placed where the window of a file
// read in pieces ends among them, must give both passes what the same bytes read whole give.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "database_builder.h"
#include "db_cleaner.h"
#include "memory_file_system.h"
#include "parse_failure.h"
#include "recording_surface.h"
#include "test_parser.h"

namespace {

using qel::test::RecordingSurface;

// The window is first filled from offset 0 by the header's first read (at byte 20), and holds
// 256 KiB from there.
constexpr std::size_t kFirstWindowEnd = 20 + (std::size_t{1} << 18);
constexpr std::size_t kPadShip = 20000;

// The input's header as the parser takes it, then ships, then the input's records starting
// shift bytes before the first window ends. Empty when the header cannot be read.
std::string Placed(std::string_view header, std::string_view records, std::size_t shift) {
  std::string bytes(header);
  sds::Filler filler;
  std::size_t left = kFirstWindowEnd - shift - bytes.size();
  while (left > 0) {
    std::size_t ship = left >= kPadShip + 50 ? kPadShip : left;
    if (left > kPadShip && left < kPadShip + 50) ship = left - 50;
    sds::AppendShip(bytes, 1, ship, filler);
    left -= ship;
  }
  bytes.append(records);
  return bytes;
}

// Where the input's header ends, or 0 when the header stops the parse.
std::size_t HeaderEnd(std::string_view input) {
  RecordingSurface surface;
  qel::test::TestParser parser;
  parser.Ready(surface, "fuzz.sds");
  parser.Load(input);
  try {
    parser.ParseCampaignHeader();
  } catch (const qel::ParseFailure&) {
    return 0;
  }
  return static_cast<std::size_t>(parser.dCursor);
}

// What a pass showed, wrote, and the failure that stopped it.
struct Outcome {
  RecordingSurface surface;
  std::shared_ptr<qel::test::MemoryFileSystem> fs = std::make_shared<qel::test::MemoryFileSystem>();
  std::string failure;
  std::size_t accounts = 0;
  bool operator==(const Outcome& o) const {
    return failure == o.failure && accounts == o.accounts && fs->files == o.fs->files &&
           surface.panes == o.surface.panes && surface.captions == o.surface.captions &&
           surface.messages == o.surface.messages && surface.warnings == o.surface.warnings &&
           surface.yields == o.surface.yields;
  }
};

void Run(Outcome& out, std::string_view pass, const std::string& file, const std::string* bytes) {
  qel::CDBCleaner parser(&out.surface, out.fs);
  parser.Init(&out.surface, &out.surface, file);
  parser.SetViewInput(false);  // the window of pieces read into memory has these edges
  try {
    if (bytes)
      parser.ParseBytes(pass, *bytes);
    else
      parser.ParseFile(pass);
  } catch (const qel::ParseFailure& failure) {
    out.failure = failure.what();
  }
  out.accounts = parser.GetPlayerCollection()->Count();
}

}  // namespace

// The input: a database, its last two bytes taken for how far before the window's end its
// records begin.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size - 2);
  const std::size_t headerEnd = HeaderEnd(input);
  if (headerEnd == 0 || headerEnd > input.size() || headerEnd + 50 > kFirstWindowEnd / 2) return 0;
  const std::string_view records = input.substr(headerEnd);
  const std::size_t shift =
      (data[size - 2] | std::size_t{data[size - 1]} << 8) % (records.size() + 1);
  const std::string bytes = Placed(input.substr(0, headerEnd), records, shift);

  static const qel::test::TempDir dir;
  const std::string file = dir.Write("edge.sds", bytes).string();
  for (const std::string_view pass : {"Full", "FilterDB"}) {
    Outcome streamed, whole;
    Run(streamed, pass, file, nullptr);
    Run(whole, pass, file, &bytes);
    if (!(streamed == whole)) std::abort();
  }
  return 0;
}
