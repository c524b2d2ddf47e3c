// The map description and its map-hex records.
#include <gtest/gtest.h>

#include "database_builder.h"
#include "test_parser.h"

namespace qel::test {
namespace {

const std::string kHeader = sds::HeaderBytes({});
const auto kH = static_cast<std::int64_t>(kHeader.size());

// Each record takes 108 bytes, which the offsets and cursor positions below count on. 32767 is
// there as the largest value a hex may hold.
std::string Hexes(int n) {
  std::string hexes;
  for (int i = 0; i < n; ++i) hexes += sds::MapHexRecord({1, 2, 3, 4, 5, 32767});
  return hexes;
}

// Calls ParseMapDesc directly, without the walker, so the cursor is set by hand. No file db.sds is
// needed: Load supplies the bytes and the name only appears in warnings. The 49 is the record's 57
// bytes less the 8 that the size does not count.
struct MapRun {
  explicit MapRun(const std::string& records) {
    parser.Ready(surface, "db.sds");
    parser.Load(kHeader + records);
    parser.dCursor = kH + 14;
    result = parser.ParseMapDesc(49, "?AVtMetaMapDesc@@");
  }
  RecordingSurface surface;
  TestParser parser;
  bool result = false;
};

struct MapCase {
  const char* what;
  std::string records;
  bool result;
  std::int64_t cursorFromR;  // -1: not checked
  int yields;
};

// On success the cursor ends behind the last hex: 57 + 6 * 108 = 705 for 3 x 2. With a side of 0
// it stops at 57, even if a hex follows. 200 x 200 = 40000 is over 32767 and fails before any hex
// is read. A bad second hex ends the reading but has had its yield, hence 2. The pane is set even
// when the map fails.
TEST(MapDecoder, TakesInEveryHexOrFails) {
  std::string bad3 = Hexes(3);
  bad3.replace(108 + 84, 4, sds::Le32(40000));  // hex value 5 of the second hex
  std::string zeroTag = Hexes(2);
  zeroTag.replace(108 + 8, 4, sds::Le32(0));
  const MapCase cases[] = {
      {"3 x 2 with six hexes", sds::MapDescRecord(3, 2) + Hexes(6), true, 705, 6},
      {"A = 0", sds::MapDescRecord(0, 7) + Hexes(1), true, 57, 0},
      {"B = 0", sds::MapDescRecord(7, 0), true, 57, 0},
      {"200 x 200 overflows", sds::MapDescRecord(200, 200) + Hexes(1), false, -1, 0},
      {"A over 32767", sds::MapDescRecord(32768, 0), false, -1, 0},
      {"a hex value of 40000", sds::MapDescRecord(3, 1) + bad3, false, -1, 2},
      {"a hex tag length of 0", sds::MapDescRecord(2, 1) + zeroTag, false, -1, 2},
      {"size field ignored",
       sds::RawFrame(999, 18, sds::kMapDescTag,
                     std::string(18, '\0') + sds::Le32(1) + sds::Le32(1) + "x") +
           Hexes(1),
       true, 57 + 108, 1},
  };
  for (const auto& c : cases) {
    MapRun run(c.records);
    EXPECT_EQ(run.result, c.result) << c.what;
    if (c.cursorFromR >= 0) {
      EXPECT_EQ(run.parser.dCursor, kH + c.cursorFromR) << c.what;
    }
    EXPECT_EQ(run.surface.Pane(Pane::txtMapInfo), "?AVtMetaMapDesc@@") << c.what;
    EXPECT_EQ(run.surface.yields, c.yields) << c.what;
    EXPECT_TRUE(run.surface.messages.empty()) << c.what;
  }
}

// The tag is compared with regard to case, and before anything is touched: a small d in "desc"
// leaves cursor and pane as they were.
TEST(MapDecoder, WrongTagChangesNothing) {
  RecordingSurface surface;
  TestParser parser;
  parser.Ready(surface);
  parser.Load(kHeader + sds::MapDescRecord(1, 1) + Hexes(1));
  parser.dCursor = kH + 14;
  EXPECT_FALSE(parser.ParseMapDesc(49, "?AVtMetaMapdesc@@"));
  EXPECT_EQ(parser.dCursor, kH + 14);
  EXPECT_EQ(surface.Pane(Pane::txtMapInfo), "Text1");
}

TEST(MapDecoder, MismatchingHexTagsShowOneBoxAndAWarningWithTheCount) {
  // A mismatching hex leaves the cursor 29 bytes on, where the next one is read: three
  // 29-byte stretches whose tags differ in case only, after one good hex.
  const std::string mismatch = std::string(8, '\0') + sds::Le32(17) + ".?AVtMetaMaphex@@";
  ASSERT_EQ(mismatch.size(), 29u);
  MapRun run(sds::MapDescRecord(2, 2) + Hexes(1) + mismatch + mismatch + mismatch);
  // Mismatching tags do not fail the map. However many there are, one box is shown, and the
  // warning gives the count at the start of the map description, not at the hex.
  EXPECT_TRUE(run.result);
  EXPECT_EQ(run.parser.dCursor, kH + 57 + 108 + 29 * 3);
  ASSERT_EQ(run.surface.messages.size(), 1u);
  EXPECT_EQ(run.surface.messages[0],
            (RecordedMessage{"Error reading in ParseMapHex", "", MessageIcon::Error}));
  EXPECT_EQ(run.surface.warnings,
            std::vector<std::string>{"db.sds: byte " + std::to_string(kH) +
                                     ": warning: 3 of 4 map-hex records of the map description do "
                                     "not carry the map-hex tag"});
}

// 32767 x 1 is the largest product still accepted; the cursor then lies 3538893 bytes past the
// header, far beyond the limit that holds for sizes and counts.
TEST(MapDecoder, HandlesTheLargestHexCount) {
  MapRun run(sds::MapDescRecord(32767, 1) + Hexes(32767));
  EXPECT_TRUE(run.result);
  EXPECT_EQ(run.parser.dCursor, kH + 57 + 108 * 32767);
  EXPECT_EQ(run.surface.yields, 32767);
}

// Three error objects: the map itself and its two hexes, which the walker then meets as records of
// their own.
TEST(MapDecoder, AFailedMapIsSteppedOverAndItsHexesWalkedAsUnknownRecords) {
  RecordingSurface surface;
  TestParser parser;
  parser.Ready(surface, "db.sds");
  parser.ParseBytes("Full", kHeader + sds::MapDescRecord(200, 200) + Hexes(2));
  EXPECT_EQ(surface.Pane(Pane::txtStatistics),
            "Character objects: 0\r\nAI char objects: 0\r\nShip objects: 0\r\nError objects: 3");
}

}  // namespace
}  // namespace qel::test
