// The full parse reads the file through a moving window: it must see what a whole read sees.
#include <gtest/gtest.h>

#include "campaign_generator.h"
#include "database_builder.h"
#include "test_parser.h"

namespace qel::test {
namespace {

// The four report panes after a full parse of the file (through a view of it, or read in
// pieces), and after one of the same bytes in memory.
struct BothWays {
  BothWays(const std::string& bytes, bool view) {
    const auto file = dir.Write("campaign.sds", bytes);
    fromFile.Ready(fileSurface, file.string());
    fromFile.SetViewInput(view);
    fromFile.ParseFile("Full");
    inMemory.Ready(memorySurface, file.string());
    inMemory.ParseBytes("Full", bytes);
  }
  TempDir dir;
  RecordingSurface fileSurface, memorySurface;
  TestParser fromFile, inMemory;
};

std::string Statistics(std::uint64_t humans, std::uint64_t ais, std::uint64_t ships,
                       std::uint64_t errors) {
  return "Character objects: " + std::to_string(humans) +
         "\r\nAI char objects: " + std::to_string(ais) +
         "\r\nShip objects: " + std::to_string(ships) +
         "\r\nError objects: " + std::to_string(errors);
}

TEST(StreamingRead, GeneratedCampaignsReportWhatTheGeneratorWrote) {
  for (const std::uint64_t seed : {1u, 2u}) {
    sds::GeneratorOptions options;
    options.seed = seed;
    options.sizeMb = 3;
    const sds::GeneratedCampaign campaign = sds::GenerateCampaign(options);
    const bool view = seed == 1;  // the other campaign is read in pieces
    const BothWays run(campaign.bytes, view);
    const auto& c = campaign.counts;
    EXPECT_EQ(run.fileSurface.Pane(Pane::txtStatistics),
              Statistics(c.humans, c.ai, c.ships, c.unknown))
        << seed;
    EXPECT_EQ(run.fromFile.GetPlayerCollection()->Count(), c.accounts) << seed;
    EXPECT_EQ(run.fileSurface.Pane(Pane::txtMapInfo), c.hexes ? "?AVtMetaMapDesc@@" : "Text1");
    EXPECT_EQ(run.fileSurface.panes, run.memorySurface.panes) << seed;
    EXPECT_EQ(run.fileSurface.yields, run.memorySurface.yields) << seed;
    EXPECT_TRUE(run.fileSurface.warnings.empty()) << seed;
  }
}

TEST(StreamingRead, RecordsLargerThanTheWindowAndLongResyncs) {
  std::vector<sds::ShipEntry> fleet;
  for (int i = 0; i < 3000; ++i)
    fleet.push_back({"Falcon " + std::to_string(i), std::string(90, 'n')});
  sds::DatabaseBuilder db;
  db.Header()
      // A size field cannot exceed 32767, but a human record is read to where its texts end.
      .Character(
          {.id = 1, .ships = fleet, .playerName = "Admiral", .account = "fleet", .size = 1000})
      .Raw(sds::RawFrame(40000, 11, sds::kShipTag, std::string(700000, 'x')))  // no frame in it
      .Ship(1, 32775)
      .Character({.playerName = "Last", .account = "last"});
  for (const bool view : {true, false}) {
    const BothWays run(db.Bytes(), view);
    EXPECT_EQ(run.fileSurface.Pane(Pane::txtStatistics), Statistics(2, 0, 1, 1)) << view;
    EXPECT_EQ(run.fileSurface.panes, run.memorySurface.panes) << view;
    EXPECT_EQ(run.fileSurface.warnings, run.memorySurface.warnings) << view;
    EXPECT_EQ(run.fromFile.GetPlayerCollection()->Item(1).ShipCnt(), 3000) << view;
    EXPECT_EQ(run.fromFile.GetPlayerCollection()->Item(1).Ship3Type(), "Falcon 2") << view;
  }
}

}  // namespace
}  // namespace qel::test
