// The workbook's bytes: the same for the same roster, whenever and wherever it is made, and a
// roster a sheet cannot hold refused before anything is written.
#include "player_workbook.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "output_failure.h"
#include "player_export.h"
#include "test_parser.h"

namespace qel::test {
namespace {

// accounts[i] names entry i; the records only view their texts.
PlayerCollection RosterOf(const std::vector<std::string>& accounts) {
  PlayerCollection roster;
  for (const std::string& account : accounts) {
    CCharacter player;
    player.SetAccountName(account);
    player.SetPlayerName(account);
    player.SetRace("Solvane");
    player.SetShipCnt(1);
    roster.Add(player);
  }
  return roster;
}

TEST(PlayerWorkbook, TheSameRosterGivesTheSameBytes) {
  const std::vector<std::string> accounts = {"ann", "bo", "\x80uro"};
  const PlayerCollection roster = RosterOf(accounts);
  const std::string first = PlayerWorkbookBytes(roster, "a.xlsx");
  // The library takes the clock's time unless told otherwise; a second later it would differ.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_TRUE(PlayerWorkbookBytes(RosterOf(accounts), "b.xlsx") == first)
      << "two workbooks of one roster differ";
  EXPECT_FALSE(PlayerWorkbookBytes(RosterOf({"ann", "bo", "euro"}), "c.xlsx") == first)
      << "a changed name left the workbook as it was";
}

TEST(PlayerWorkbook, ARosterOverASheetsRowsFailsAndLeavesTheTargetAsItWas) {
  std::vector<std::string> accounts;
  for (std::int64_t i = 0; i <= kWorkbookRosterMax; ++i) accounts.push_back(std::to_string(i));
  const auto roster = std::make_shared<PlayerCollection>(RosterOf(accounts));
  ASSERT_EQ(roster->Count(), kWorkbookRosterMax + 1);
  TempDir dir;
  const auto target = dir.Write("players.xlsx", "old");
  OutputFileSystem fs;
  try {
    WritePlayerExport(fs, roster, target, "", {}, ExportFormat::kWorkbook);
    ADD_FAILURE() << "a roster of " << roster->Count() << " players was written as a workbook";
  } catch (const OutputFailure& failure) {
    EXPECT_STREQ(failure.what(),
                 (target.string() + ": the roster holds 1048576 players; a workbook's sheet holds "
                                    "at most 1048575")
                     .c_str());
  }
  EXPECT_EQ(ReadWholeFile(target), "old");
}

}  // namespace
}  // namespace qel::test
