// The full parse from file to report: statistics, player blocks, roster and warnings.
#include <gtest/gtest.h>

#include "database_builder.h"
#include "parse_failure.h"
#include "test_parser.h"

namespace qel::test {
namespace {

// The blank line at the end belongs to the block, so an expected player pane is simply the blocks
// joined in order, and no accounts means an empty pane.
std::string Block(const std::string& player, const std::string& account, int cur, int life,
                  int glicko, int ships, int accounts) {
  return "Player Name: " + player + "\r\nAccount Name: " + account +
         "\r\nCurrent Prestige: " + std::to_string(cur) +
         "\r\nLifeTime Prestige: " + std::to_string(life) +
         "\r\nGlicko: " + std::to_string(glicko) + "\r\nShip Count: " + std::to_string(ships) +
         "\r\nNumber of accounts: " + std::to_string(accounts) + "\r\n\r\n";
}

// The constructor runs a whole Full pass, so a test only looks at what the surface recorded. Keep
// parser last: members are destroyed in reverse order, so it goes before the surface and the
// folder it was given.
struct Parsed {
  explicit Parsed(const std::string& bytes) {
    const auto file = dir.Write("campaign.sds", bytes);
    parser.Ready(surface, file.string());
    parser.ParseFile("Full");
  }
  TempDir dir;
  RecordingSurface surface;
  TestParser parser;
};

TEST(FullParse, HeaderOnlyGivesZerosAndNoPlayers) {
  const Parsed run(sds::HeaderBytes({}));
  EXPECT_EQ(run.surface.Pane(Pane::txtStatistics),
            "Character objects: 0\r\nAI char objects: 0\r\nShip objects: 0\r\nError objects: 0");
  EXPECT_EQ(run.surface.Pane(Pane::txtPlayerInfo), "");
  // "Text1" is what a pane holds before it is written to, so this pass left the map and matrix
  // panes alone but set the player pane to an empty text.
  EXPECT_EQ(run.surface.Pane(Pane::txtMapInfo), "Text1");
  EXPECT_EQ(run.surface.Pane(Pane::txtPoliticalMatrix), "Text1");
}

// Three human and two AI characters, five ship records and one record of a class that counts as an
// error. The counts expected in several tests rest on this mix.
sds::DatabaseBuilder MixedDatabase() {
  sds::DatabaseBuilder db(sds::Filler::Random(3));
  db.Header()
      .Character({.id = 1, .playerName = "Ann", .glicko = 1500, .account = "ann"})
      .Ship(1)
      .Character({.id = 2, .playerName = "Bo", .curPrestige = 5, .account = "bo"})
      .Ship(2)
      .Character({.id = 3, .retention = 2, .playerName = "Drone", .human = false})
      .Ship(3)
      .Record(".?AVtAuction@@", "lot")
      .Character({.id = 4,
                  .ships = {{"Kite", "k"}, {"Lark", "l"}},
                  .playerName = "Cy",
                  .lifePrestige = 9,
                  .account = "cy"})
      .Ship(4)
      .Ship(4)
      .Character({.id = 5, .retention = 30, .playerName = "Guard", .human = false});
  return db;
}

// The ship count in a block comes from the character's own list, as the merge test shows without a
// single ship record. Drone and Guard are counted as AI and get no block.
TEST(FullParse, CountsEveryKindAndWritesOneBlockPerAccount) {
  const Parsed run(MixedDatabase().Bytes());
  EXPECT_EQ(run.surface.Pane(Pane::txtStatistics),
            "Character objects: 3\r\nAI char objects: 2\r\nShip objects: 5\r\nError objects: 1");
  EXPECT_EQ(run.surface.Pane(Pane::txtPlayerInfo), Block("Ann", "ann", 0, 0, 1500, 1, 1) +
                                                       Block("Bo", "bo", 5, 0, 0, 1, 1) +
                                                       Block("Cy", "cy", 0, 9, 0, 2, 1));
  // One yield for each of the five characters, AI included; ships and the unknown record add none.
  EXPECT_EQ(run.surface.yields, 5);
  EXPECT_TRUE(run.surface.warnings.empty());
}

// Counts and roster must start afresh: if the second pass added to the first, the statistics would
// show 6 characters instead of 3.
TEST(FullParse, RunningTwiceOnOneParserGivesTheSameReport) {
  TempDir dir;
  const auto file = dir.Write("campaign.sds", MixedDatabase().Bytes());
  RecordingSurface surface;
  TestParser parser;
  parser.Ready(surface, file.string());
  parser.ParseFile("Full");
  const auto first = surface.panes;
  const auto firstRoster = parser.GetPlayerCollection();
  parser.Ready(surface, file.string());
  parser.ParseFile("Full");
  EXPECT_EQ(surface.panes, first);
  EXPECT_NE(parser.GetPlayerCollection(), firstRoster);
  EXPECT_EQ(parser.GetPlayerCollection()->Count(), 3);
}

// The three Starwolf characters make one entry: 1 + 2 + 3 = 6, 100 + 200 + 300 = 600, glicko 10 +
// 20 + 30 = 60. Player name, account spelling and ship count stay those of the first, so the two
// ships of Second leave the count at 1.
TEST(FullParse, AccountsMergeWithoutRegardToLetterCase) {
  sds::DatabaseBuilder db;
  db.Header()
      .Character({.playerName = "First",
                  .glicko = 10,
                  .curPrestige = 1,
                  .lifePrestige = 100,
                  .account = "Starwolf"})
      .Character({.ships = {{"Zed", "z"}, {"Ion", "i"}},
                  .playerName = "Second",
                  .glicko = 20,
                  .curPrestige = 2,
                  .lifePrestige = 200,
                  .account = "STARWOLF"})
      .Character({.playerName = "Third",
                  .glicko = 30,
                  .curPrestige = 3,
                  .lifePrestige = 300,
                  .account = "starWOLF"})
      .Character({.playerName = "Accented", .account = "\xC9t\xE9"})    // Ete, accented
      .Character({.playerName = "Accented 2", .account = "\xE9T\xC9"})  // the same, other case
      .Character({.playerName = "Times", .account = "\xD7"})            // not a letter
      .Character({.playerName = "Divide", .account = "\xF7"})
      .Character({.playerName = "Nameless", .account = ""})
      .Character({.playerName = "Nameless 2", .account = ""});
  const Parsed run(db.Bytes());
  // Blocks follow the first appearance of each account. In Latin-1, C9 and E9 are two cases of one
  // letter, 0x20 apart; D7 and F7 are just as far apart but are the signs for times and divide, so
  // folding by distance alone would join them.
  EXPECT_EQ(run.surface.Pane(Pane::txtPlayerInfo),
            Block("First", "Starwolf", 6, 600, 60, 1, 3) +
                Block("Accented", "\xC9t\xE9", 0, 0, 0, 1, 2) +
                Block("Times", "\xD7", 0, 0, 0, 1, 1) + Block("Divide", "\xF7", 0, 0, 0, 1, 1) +
                Block("Nameless", "", 0, 0, 0, 1, 2));
}

// 2147483647 + 1 does not fit a signed 32-bit number, so nothing of Adds is taken over, not even
// its glicko: 5 + 1 from Fits gives 6, with 2 accounts. Adds counts both as a character and as an
// error object.
TEST(FullParse, AMergeThatOverflowsIsAnErrorObjectAndLeavesTheEntryAsItWas) {
  sds::DatabaseBuilder db;
  db.Header()
      .Character({.playerName = "Held", .glicko = 5, .curPrestige = 2147483647, .account = "a"})
      .Character({.playerName = "Adds", .glicko = 7, .curPrestige = 1, .account = "A"})
      .Character({.playerName = "Fits", .glicko = 1, .account = "a"});
  const Parsed run(db.Bytes());
  EXPECT_EQ(run.surface.Pane(Pane::txtStatistics),
            "Character objects: 3\r\nAI char objects: 0\r\nShip objects: 0\r\nError objects: 1");
  EXPECT_EQ(run.surface.Pane(Pane::txtPlayerInfo), Block("Held", "a", 2147483647, 0, 6, 1, 2));
  EXPECT_EQ(run.surface.yields, 2);  // the failed merge gets none
}

// The cut falls in Guard, the last record, which still counts as an AI character; only the warning
// tells of the loss.
TEST(FullParse, AGoodDatabaseCutByOneByteWarnsOnceAndStillReports) {
  const std::string bytes = MixedDatabase().Bytes();
  const Parsed run(bytes.substr(0, bytes.size() - 1));
  EXPECT_EQ(run.surface.Pane(Pane::txtStatistics),
            "Character objects: 3\r\nAI char objects: 2\r\nShip objects: 5\r\nError objects: 1");
  ASSERT_EQ(run.surface.warnings.size(), 1u);
  EXPECT_NE(
      run.surface.warnings[0].find(": warning: the record reaches past the end of the file ("),
      std::string::npos);
}

TEST(FullParse, AMapAndItsHexesCountAsNothing) {
  sds::DatabaseBuilder db;
  db.Header().Map(3, 2).Ship(1);
  const Parsed run(db.Bytes());
  EXPECT_EQ(run.surface.Pane(Pane::txtMapInfo), "?AVtMetaMapDesc@@");
  EXPECT_EQ(run.surface.Pane(Pane::txtStatistics),
            "Character objects: 0\r\nAI char objects: 0\r\nShip objects: 1\r\nError objects: 0");
  // 3 x 2 hexes give six yields; the ship gives none.
  EXPECT_EQ(run.surface.yields, 6);
}

}  // namespace
}  // namespace qel::test
