// Records that lie across the end of the read window (the file read into memory in pieces, as
// where no view of it is offered): the walk reads a record in place only while the window holds
// it, so every place the window can end inside one must give what a whole read gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database_builder.h"
#include "parse_failure.h"
#include "test_parser.h"

namespace qel::test {
namespace {

// The window is first filled from offset 0 by the header's first read (at byte 20), and holds
// 256 KiB from there.
constexpr std::size_t kFirstWindowEnd = 20 + (std::size_t{1} << 18);
constexpr std::size_t kPadShip = 20000;

// Header, ships up to offset at, the records under test there, then a ship and a character
// that the walk must still reach.
std::string CampaignWithRecordsAt(std::size_t at, const std::string& records, bool cutShort) {
  sds::DatabaseBuilder db;
  db.Header();
  std::size_t left = at - db.Offset();
  while (left > 0) {
    std::size_t ship = left >= kPadShip + 50 ? kPadShip : left;
    if (left > kPadShip && left < kPadShip + 50) ship = left - 50;
    db.Ship(1, ship);
    left -= ship;
  }
  db.Raw(records);
  std::string bytes = db.Bytes();
  if (cutShort) return bytes.substr(0, bytes.size() - 10);
  db.Ship(7).Character({.playerName = "After", .account = "after"});
  return db.Bytes();
}

struct EdgeCase {
  const char* name;
  std::string records;
  bool cutShort = false;   // the file ends 10 bytes before the records do
  bool walkStops = false;  // the walk goes on inside the misread hex and meets a size of 0
};

std::vector<EdgeCase> Cases() {
  const std::vector<sds::ShipEntry> fleet = {
      {"Cruiser", "Dawn"}, {"Frigate", "Dusk"}, {"Lancer", "Noon"}, {"Scout", "Night"}};
  const std::string human = sds::CharacterRecord({.id = 3,
                                                  .ships = fleet,
                                                  .retention = 30,
                                                  .playerName = "Straddler",
                                                  .glicko = 1500,
                                                  .curPrestige = 12,
                                                  .lifePrestige = 99,
                                                  .account = "Edge",
                                                  .ip = "192.168.10.20"});
  // The first ship's type length, at record offset 84, says 40000.
  std::string overLong = sds::CharacterRecord({.ships = {{"T", "Big"}}});
  overLong.replace(84, 4, sds::Le32(40000));
  std::string oddMap = sds::MapDescRecord(1, 4);
  oddMap += sds::MapHexRecord({1, 2, 3, 4, 5, 6});
  oddMap += sds::MapHexRecord({}, ".?AVtMetaMapHeX@@");
  oddMap += sds::MapHexRecord({});
  oddMap += sds::MapHexRecord({7, 8, 40000, 9, 10, 11});
  std::string longHexTag = sds::MapDescRecord(1, 2);
  longHexTag += sds::MapHexRecord({});
  longHexTag += sds::MapHexRecord({}, ".?AVtMetaMapHexes@@");
  return {
      {"human with four ships", human},
      {"human cut short by the end of the file", human, true},
      {"AI character", sds::CharacterRecord({.id = 4, .retention = 9, .human = false})},
      // The count runs past the ships held: the fields are read from the records after.
      {"ship count past its ships", sds::CharacterRecord({.shipCount = 3, .account = "over"})},
      {"ship type length over 32767", overLong},
      {"map with a mismatched hex and a hex value over 32767", oddMap},
      {"map hex with a tag of another length", longHexTag, false, true},
      {"map cut short by the end of the file", oddMap, true},
      {"unknown tag", sds::FramedRecord(".?AVtUnheardOf@@", std::string(40, 'u'))},
      // The frame head alone decides these: the walk steps over them by their size.
      {"tag length 0", sds::RawFrame(36, 0, "", std::string(32, 'z'))},
      {"tag length over 32767", sds::RawFrame(36, 40000, "", std::string(32, 'z'))},
      {"ship count of 2^31 or more, read as 0", sds::CharacterRecord({.shipCount = 0x80000001u})},
      {"map hex with a tag length of 0", sds::MapDescRecord(1, 2) + sds::MapHexRecord({}) +
                                             sds::RawFrame(100, 0, "", std::string(96, 'h'))},
  };
}

// What a full parse showed, and the failure that stopped it, if one did.
struct Outcome {
  RecordingSurface surface;
  std::int64_t accounts = 0;
  std::string failure;
};

void RunFull(Outcome& out, const std::string& file, const std::string* bytes) {
  TestParser parser;
  parser.Ready(out.surface, file);
  parser.SetViewInput(false);  // the window of pieces read into memory has these edges
  try {
    if (bytes)
      parser.ParseBytes("Full", *bytes);
    else
      parser.ParseFile("Full");
  } catch (const ParseFailure& failure) {
    out.failure = failure.what();
  }
  out.accounts = parser.GetPlayerCollection()->Count();
}

TEST(WindowEdge, EveryPlaceTheWindowEndsInsideARecordReadsAsAWholeReadDoes) {
  TempDir dir;
  for (const EdgeCase& edge : Cases()) {
    // From the records starting past the window's end to their last byte just inside it.
    const std::size_t first = kFirstWindowEnd - edge.records.size() - 16;
    int walked = 0;
    for (std::size_t at = first; at <= kFirstWindowEnd + 16; ++at) {
      const std::string bytes = CampaignWithRecordsAt(at, edge.records, edge.cutShort);
      const std::string file = dir.Write("edge.sds", bytes).string();
      Outcome streamed, whole;
      RunFull(streamed, file, nullptr);
      RunFull(whole, file, &bytes);
      SCOPED_TRACE(std::string(edge.name) + ", records at byte " + std::to_string(at));
      ASSERT_EQ(streamed.failure, whole.failure);
      ASSERT_EQ(streamed.surface.panes, whole.surface.panes);
      ASSERT_EQ(streamed.surface.warnings, whole.surface.warnings);
      ASSERT_EQ(streamed.surface.messages, whole.surface.messages);
      ASSERT_EQ(streamed.surface.yields, whole.surface.yields);
      ASSERT_EQ(streamed.accounts, whole.accounts);
      if (streamed.failure.empty()) ++walked;
    }
    // The sweep compares little unless the walk goes on past the records.
    if (!edge.walkStops) {
      EXPECT_GT(walked, 0) << edge.name;
    }
  }
}

}  // namespace
}  // namespace qel::test
