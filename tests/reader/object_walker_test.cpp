// The object record frame and the walker of the full parse.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "database_builder.h"
#include "parse_failure.h"
#include "strict_recording_surface.h"
#include "test_parser.h"

namespace qel::test {
namespace {

using sds::Le32;

const std::string kHeader = sds::HeaderBytes({});
// Where the first record starts. The byte numbers expected in warnings and failures count from
// here.
const auto kH = static_cast<std::int64_t>(kHeader.size());

// The whole text of the statistics pane: four lines joined by CR LF, with no line end after the
// last.
std::string Statistics(int humans, int ais, int ships, int errors) {
  return "Character objects: " + std::to_string(humans) +
         "\r\nAI char objects: " + std::to_string(ais) +
         "\r\nShip objects: " + std::to_string(ships) +
         "\r\nError objects: " + std::to_string(errors);
}

struct WalkCase {
  const char* what;
  std::string records;  // after the header
  std::string statistics;
  int yields;
  // Compared as a whole list, so a missing, extra or reordered warning fails the case.
  std::vector<std::string> warnings;
};

TEST(Walker, CountsStepsAndYieldsByClassTag) {
  const std::string ship = sds::ShipRecord(1);
  const auto shipSize = static_cast<std::int64_t>(ship.size());
  // A frame is 8 bytes and then as many as its size says, the first 4 of them the tag length. With
  // size 20 and tag length 0 the next record is at kH + 28. A size of 40000 is not used as a step:
  // the walk resumes at kH + 43 (8 + 4 + 11 + 20), just past the bytes of the frame, not at kH +
  // 40008. A ship found there is counted; at the end of the input the walk simply ends. A ship cut
  // short by one byte still counts as a ship.
  const WalkCase cases[] = {
      {"a ship", ship, Statistics(0, 0, 1, 0), 0, {}},
      {"a tag differing in case",
       sds::FramedRecord(".?AVtship@@", "payload"),
       Statistics(0, 0, 0, 1),
       0,
       {}},
      {"an empty tag (length 1)",
       sds::RawFrame(12, 1, ".", std::string(7, 'x')),
       Statistics(0, 0, 0, 1),
       0,
       {}},
      {"an unknown class",
       sds::FramedRecord(".?AVtAuction@@", "bid"),
       Statistics(0, 0, 0, 1),
       0,
       {}},
      {"tension matrix, news, prepared missions",
       sds::FramedRecord(sds::kTensionTag, "m") + sds::FramedRecord(sds::kNewsTag, "n") +
           sds::FramedRecord(sds::kMissionsTag, "p"),
       Statistics(0, 0, 0, 0),
       1,
       {}},
      {"a character without ships still yields",
       sds::CharacterRecord({.ships = {}, .shipCount = 0}),
       Statistics(0, 0, 0, 1),
       1,
       {}},
      {"size over 32767, then a good ship",
       sds::RawFrame(40000, 11, sds::kShipTag, std::string(20, '\0')) + ship,
       Statistics(0, 0, 1, 1),
       0,
       {"db.sds: byte " + std::to_string(kH) +
        ": warning: record size 40000 is over 32767; the walk resumes at byte " +
        std::to_string(kH + 8 + 4 + 11 + 20)}},
      {"size over 32767 and nothing plausible after it",
       sds::RawFrame(40000, 11, "not a tag..", std::string(20, '\0')),
       Statistics(0, 0, 0, 1),
       0,
       {"db.sds: byte " + std::to_string(kH) +
        ": warning: record size 40000 is over 32767; the walk resumes at byte " +
        std::to_string(kH + 8 + 4 + 11 + 20)}},
      {"tag length 0 steps over the record",
       sds::RawFrame(20, 0, "", std::string(16, 'x')) + ship,
       Statistics(0, 0, 1, 1),
       0,
       {"db.sds: byte " + std::to_string(kH) +
        ": warning: tag length is 0; the walk resumes at byte " + std::to_string(kH + 28)}},
      {"tag length over 32767",
       sds::RawFrame(20, 40000, "", std::string(16, 'x')) + ship,
       Statistics(0, 0, 1, 1),
       0,
       {"db.sds: byte " + std::to_string(kH) +
        ": warning: tag length 40000 is over 32767; the walk resumes at byte " +
        std::to_string(kH + 28)}},
      {"a last record reaching past the end",
       ship + ship.substr(0, ship.size() - 1),
       Statistics(0, 0, 2, 0),
       0,
       {"db.sds: byte " + std::to_string(kH + shipSize) +
        ": warning: the record reaches past the end of the file (" +
        std::to_string(kH + 2 * shipSize - 1) + " bytes); the missing bytes read as zero"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StrictRecordingSurface surface;
    TestParser parser;
    parser.Ready(surface, "db.sds");
    // This header is built with random filler, yet it must be as long as kHeader, or the offsets
    // in the expected warnings would not hold.
    parser.ParseBytes("Full",
                      sds::DatabaseBuilder(sds::Filler::Random(5)).Header().Raw(c.records).Bytes());
    EXPECT_EQ(surface.Pane(Pane::txtStatistics), c.statistics) << c.what;
    EXPECT_EQ(surface.yields, c.yields) << c.what;
    EXPECT_EQ(surface.TakeWarnings(), c.warnings) << c.what;
    EXPECT_TRUE(surface.messages.empty()) << c.what;
  }
}

TEST(Walker, NextRecordStartsEightBytesPlusTheSizeOn) {
  TestParser parser;
  RecordingSurface surface;
  parser.Ready(surface);
  // 333 is the length of the whole record, so its size is 325 and the step is 8 + 325. It differs
  // from the default length of 120, so a fixed step would fail.
  parser.Load(kHeader + sds::ShipRecord(1, 333) + sds::ShipRecord(1));
  // Set by hand because the header is loaded but not parsed. The one call must then count one of
  // the two ships.
  parser.dCursor = kH;
  parser.ParseNextObject();
  EXPECT_EQ(parser.dCursor, kH + 333);
  EXPECT_EQ(parser.dShipObjects, 1);
}

TEST(Walker, SizeZeroStopsThePassBeforeAnyReportIsWritten) {
  // A number with its top bit set reads as 0, as the ReadNumber tests show, so all three sizes end
  // in the same failure.
  for (const std::uint32_t size : {0u, 0x80000000u, 0xFFFFFFFFu}) {
    RecordingSurface surface;
    TestParser parser;
    parser.Ready(surface, "db.sds");
    const std::string bytes =
        kHeader + sds::ShipRecord(1) + sds::RawFrame(size, 11, sds::kShipTag, "");
    // The good ship takes 120 bytes, so the failure names the start of the bad frame, kH + 120.
    EXPECT_THAT([&] { parser.ParseBytes("Full", bytes); },
                ::testing::ThrowsMessage<ParseFailure>(
                    ::testing::StrEq("db.sds: byte " + std::to_string(kH + 120) +
                                     ": record size is 0; the walk cannot go on")))
        << size;
    // The ship before the bad frame is already counted and the bad frame is not an error object.
    // The panes still hold Text1, since a walk that stops here never gets to show its counts.
    EXPECT_EQ(parser.dShipObjects, 1);
    EXPECT_EQ(parser.dErrorObjects, 0);
    EXPECT_EQ(surface.Pane(Pane::txtStatistics), "Text1");
    EXPECT_EQ(surface.Pane(Pane::txtPlayerInfo), "Text1");
  }
}

}  // namespace
}  // namespace qel::test
