// The player record and the roster's keys.
#include <gtest/gtest.h>

#include "player_collection.h"

namespace qel {
namespace {

TEST(CCharacter, StartsEmptyWithOneAccountAndStoresWhatIsSet) {
  CCharacter c;
  EXPECT_EQ(c.NumAccounts(), 1);
  EXPECT_EQ(c.ShipCnt(), 0);
  EXPECT_EQ(c.Glicko(), 0);
  EXPECT_EQ(c.PlayerName(), "");
  c.SetNumAccounts(12);
  EXPECT_EQ(c.NumAccounts(), 12);
  c.SetNumAccounts(-3);
  EXPECT_EQ(c.NumAccounts(), -3);
  c.SetShip3Name("  spaced  ");
  EXPECT_EQ(c.Ship3Name(), "  spaced  ");
}

TEST(PlayerCollection, KeysFoldLetterCaseAsTheAnsiCodePageDoes) {
  struct Case {
    std::string a, b;
    bool same;
  } const cases[] = {
      {"Starwolf", "sTARWOLF", true},
      {"Starwolf", "Starwolf ", false},
      {"\xC0\xDE", "\xE0\xFE", true},                  // A grave, thorn
      {"\xD7", "\xF7", false},                         // multiplication and division signs
      {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", true},  // S caron, OE, Z caron, Y diaeresis
      {"\xDF", "\xFF", false},                         // sharp s has no capital here
      {"", "", true},
  };
  for (const auto& c : cases) {
    PlayerCollection roster;
    ASSERT_TRUE(roster.Add(std::make_shared<CCharacter>(), c.a));
    EXPECT_EQ(roster.Find(c.b) != nullptr, c.same) << c.a << " / " << c.b;
    EXPECT_EQ(!roster.Add(std::make_shared<CCharacter>(), c.b), c.same) << c.a << " / " << c.b;
  }
}

TEST(PlayerCollection, KeepsOrderOfAdditionAndReadsByPosition) {
  PlayerCollection roster;
  for (const char* name : {"b", "a", "c"}) {
    auto p = std::make_shared<CCharacter>();
    p->SetAccountName(name);
    roster.Add(p, name);
  }
  ASSERT_EQ(roster.Count(), 3);
  EXPECT_EQ(roster.Item(1)->AccountName(), "b");
  EXPECT_EQ(roster.Item(3)->AccountName(), "c");
  EXPECT_THROW(roster.Item(0), std::out_of_range);
  EXPECT_THROW(roster.Item(4), std::out_of_range);
}

}  // namespace
}  // namespace qel
