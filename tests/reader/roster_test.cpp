// The player record, the roster's keys, its growth and its export.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "player_collection.h"
#include "player_export.h"

namespace qel {
namespace {

CCharacter Account(std::string_view name) {
  CCharacter player;
  player.SetAccountName(name);
  return player;
}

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
    ASSERT_TRUE(roster.Add(Account(c.a)));
    EXPECT_EQ(roster.Find(c.b).has_value(), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(!roster.Add(Account(c.b)), c.same) << c.a << " / " << c.b;
  }
}

TEST(PlayerCollection, KeepsOrderOfAdditionAndReadsByPosition) {
  PlayerCollection roster;
  for (const char* name : {"b", "a", "c"}) roster.Add(Account(name));
  ASSERT_EQ(roster.Count(), 3);
  EXPECT_EQ(roster.Item(1).AccountName(), "b");
  EXPECT_EQ(roster.Item(3).AccountName(), "c");
  EXPECT_THROW(roster.Item(0), std::out_of_range);
  EXPECT_THROW(roster.Item(4), std::out_of_range);
}

// The folding compare and hash go eight bytes at a time: every byte, at the end of a word and
// inside a longer key, must fold exactly as FoldAccountKey folds it.
TEST(AccountKey, WordAtATimeFoldsEveryByteAsFoldAccountKey) {
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      for (const std::string& around : {std::string("starwol"), std::string("Starwolf\xE9x")}) {
        std::string x = around, y = FoldAccountKey(around);
        x.insert(7, 1, static_cast<char>(a));
        y.insert(7, 1, static_cast<char>(b));
        const bool same = FoldAccountKey(x) == FoldAccountKey(y);
        ASSERT_EQ(SameAccountKey(x, y), same) << "bytes " << a << " and " << b;
        if (same) {
          ASSERT_EQ(AccountKeyHash(x), AccountKeyHash(y)) << "bytes " << a << " and " << b;
        }
      }
    }
  }
  // A zero byte is a byte of the key, not padding.
  EXPECT_FALSE(SameAccountKey("a", std::string("a\0", 2)));
  EXPECT_FALSE(SameAccountKey(std::string(9, 'a'), std::string(8, 'a') + 'b'));
}

// A roster that starts small: the table and the text bytes grow many times over, and every
// entry must read back as it was added, found under its key in another letter case. The keys
// grow to the longest a text may be.
TEST(PlayerCollection, GrowsWhileEarlierEntriesStayReadable) {
  constexpr int kAccounts = 20000;
  std::vector<std::string> keys, names, ips;
  for (int i = 0; i < kAccounts; ++i) {
    ips.push_back(std::to_string(i));
    keys.push_back("acct" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 37), 'k'));
    names.push_back(std::string(static_cast<std::size_t>(i % 50), 'n') + std::to_string(i));
  }
  keys.back() = std::string(kRosterTextMax - 1, 'x') + "Z";
  PlayerCollection roster;
  for (int i = 0; i < kAccounts; ++i) {
    CCharacter p;
    p.SetAccountName(keys[i]);
    p.SetPlayerName(names[i]);
    p.SetIP(ips[i]);
    p.SetGlicko(i);
    p.SetNumAccounts(static_cast<std::int16_t>(i % 300));
    ASSERT_TRUE(roster.Add(p)) << "account " << i;
  }
  ASSERT_EQ(roster.Count(), kAccounts);
  for (int i = 0; i < kAccounts; ++i) {
    const CCharacter p = roster.Item(i + 1);
    ASSERT_EQ(p.AccountName(), keys[i]) << "account " << i;
    ASSERT_EQ(p.PlayerName(), names[i]) << "account " << i;
    ASSERT_EQ(p.IP(), ips[i]) << "account " << i;
    ASSERT_EQ(p.Glicko(), i) << "account " << i;
    ASSERT_EQ(p.NumAccounts(), i % 300) << "account " << i;
    const std::optional<CCharacter> found = roster.Find(FoldAccountKey(keys[i]));
    ASSERT_TRUE(found) << "account " << i << " not found in capitals";
    ASSERT_EQ(found->PlayerName(), names[i]) << "account " << i;
  }
  EXPECT_FALSE(roster.Find("acct"));
  EXPECT_FALSE(roster.Add(Account(FoldAccountKey(keys[4321]))));
}

// After a run of new accounts the texts of the next are copied before its key is looked up:
// when the key is held after all, that copy must vanish and leave the next entry's texts whole.
TEST(PlayerCollection, AKeyFoundHeldAfterARunOfNewOnesChangesNoTexts) {
  PlayerCollection roster;
  const auto add = [&](std::string_view account, std::string_view name) {
    CCharacter p;
    p.SetAccountName(account);
    p.SetPlayerName(name);
    p.SetShip1Type("Falcon");
    return roster.Add(p);
  };
  for (const char* account : {"a", "b", "c", "d", "e", "f", "g"}) ASSERT_TRUE(add(account, "new"));
  EXPECT_FALSE(add("C", "a held key's texts"));
  EXPECT_FALSE(add("G", "and another"));
  ASSERT_TRUE(add("h", "after"));
  ASSERT_EQ(roster.Count(), 8);
  EXPECT_EQ(roster.Item(3).AccountName(), "c");
  EXPECT_EQ(roster.Item(3).PlayerName(), "new");
  EXPECT_EQ(roster.Item(8).AccountName(), "h");
  EXPECT_EQ(roster.Item(8).PlayerName(), "after");
  EXPECT_EQ(roster.Item(8).Ship1Type(), "Falcon");
}

// A record may be made from another entry of the same roster, its texts viewing the roster's own
// bytes, while those bytes move to grow.
TEST(PlayerCollection, AddsARecordWhoseTextsViewItsOwnBytes) {
  PlayerCollection roster;
  CCharacter first = Account("origin");
  first.SetPlayerName("a long player name that fills the text bytes fast");
  first.SetShip1Name("Endeavour");
  ASSERT_TRUE(roster.Add(first));
  std::vector<std::string> accounts;
  for (int i = 0; i < 300; ++i) accounts.push_back("copy" + std::to_string(i));
  for (const std::string& account : accounts) {
    CCharacter p = roster.Item(roster.Count());
    p.SetAccountName(account);
    ASSERT_TRUE(roster.Add(p)) << account;
  }
  CCharacter named = roster.Item(1);
  named.SetAccountName(named.PlayerName());  // a key that views the roster's bytes too
  ASSERT_TRUE(roster.Add(named));
  ASSERT_EQ(roster.Count(), 302);
  for (std::int64_t i = 1; i <= roster.Count(); ++i) {
    ASSERT_EQ(roster.Item(i).PlayerName(), first.PlayerName()) << "entry " << i;
    ASSERT_EQ(roster.Item(i).Ship1Name(), "Endeavour") << "entry " << i;
  }
  EXPECT_EQ(roster.Item(302).AccountName(), first.PlayerName());
  EXPECT_TRUE(roster.Find("COPY299"));
}

// What the roster refuses leaves no trace: the key stays free and the next entry's texts whole,
// whether the refused texts were copied before the key was looked up (after a run of new keys)
// or after.
TEST(PlayerCollection, ARefusedRecordAddsNothing) {
  const std::string tooLong(kRosterTextMax + 1, 'x');
  struct Case {
    const char* what;
    std::function<void(PlayerCollection&)> add;
  } const cases[] = {
      {"a player name over 32767 bytes",
       [&](PlayerCollection& roster) {
         CCharacter p = Account("key");
         p.SetShip1Type("Falcon");
         p.SetPlayerName(tooLong);
         EXPECT_THROW(roster.Add(p), std::length_error);
       }},
      {"an account name over 32767 bytes",
       [&](PlayerCollection& roster) {
         EXPECT_THROW(roster.Add(Account(tooLong)), std::length_error);
       }},
      {"a race no race is named",
       [&](PlayerCollection& roster) {
         CCharacter p = Account("key");
         p.SetRace("Martian");
         EXPECT_THROW(roster.Add(p), std::invalid_argument);
       }},
      {"a fill that fails after a text",
       [&](PlayerCollection& roster) {
         const auto fill = [](PlayerCollection::NewEntry& added) {
           added.AppendText("Falcon");
           throw std::runtime_error("the source failed");
         };
         EXPECT_THROW(roster.FindOrAdd("key", fill), std::runtime_error);
       }},
  };
  for (const int before : {1, 6}) {
    for (const Case& c : cases) {
      PlayerCollection roster;
      for (int i = 0; i < before; ++i) ASSERT_TRUE(roster.Add(Account(std::to_string(i))));
      c.add(roster);
      EXPECT_EQ(roster.Count(), before) << c.what;
      EXPECT_FALSE(roster.Find("key")) << c.what;
      CCharacter next = Account("KEY");
      next.SetIP("10.0.0.1");
      ASSERT_TRUE(roster.Add(next)) << c.what;
      EXPECT_EQ(roster.Item(before + 1).AccountName(), "KEY") << c.what;
      EXPECT_EQ(roster.Item(before + 1).IP(), "10.0.0.1") << c.what;
      EXPECT_EQ(roster.Item(before + 1).Ship1Type(), "") << c.what;
    }
  }
}

// The export measures its length before writing: numbers of every width and sign, and texts of
// every kind, must come out as plain decimal text joined by tabs.
TEST(PlayerExport, WritesEveryFieldOfEveryWidth) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  PlayerCollection roster;
  std::string expected =
      "account_name\tcur_prestige\tglicko\tip\tlife_prestige\tnum_accounts\tplayer_name\trace\t"
      "ship1_name\tship1_type\tship2_name\tship2_type\tship3_name\tship3_type\tship_cnt\r\n";
  const std::int32_t numbers[] = {0, 9, 10, 99999, -1, -10, kMin, kMax};
  for (const std::int32_t n : numbers) {
    const auto shortNumber = static_cast<std::int16_t>(n % 32768);
    const std::string account = "acc" + std::to_string(n);
    CCharacter p = Account(account);
    p.SetCurPrestige(n);
    p.SetGlicko(~n);
    p.SetLifePrestige(n / 7);
    p.SetNumAccounts(shortNumber);
    p.SetShipCnt(static_cast<std::int16_t>(-shortNumber));
    p.SetIP("ip");
    p.SetPlayerName("P\xE9");
    p.SetRace("Draketh");
    p.SetShip1Name("n1");
    p.SetShip1Type("Kite");
    p.SetShip3Name("n3");
    ASSERT_TRUE(roster.Add(p));
    expected += account + "\t" + std::to_string(n) + "\t" + std::to_string(~n) + "\tip\t" +
                std::to_string(n / 7) + "\t" + std::to_string(shortNumber) +
                "\tP\xE9\tDraketh\tn1\tKite\t\t\tn3\t\t" + std::to_string(-shortNumber) + "\r\n";
  }
  EXPECT_EQ(PlayerExportText(roster), expected);
}

// What the commit is given: the bytes one file's first region receives, in order.
class CapturedExport : public OutputSink {
 public:
  void Append(std::size_t file, std::size_t region, std::string_view bytes) override {
    if (file != 0 || region != 0) throw std::logic_error("the export has one file of one region");
    bytes_ += bytes;
    ++pieces;
  }
  std::string bytes_;
  int pieces = 0;
};

// The export goes to its file in pieces; put together they are the text, whatever the size of
// the roster, and their length is the one measured.
TEST(PlayerExport, WrittenInPiecesIsTheTextMeasured) {
  for (const int players : {0, 1, 30000}) {
    // The records view their texts until the roster has copied them.
    std::vector<std::string> accounts, names;
    for (int i = 0; i < players; ++i) {
      accounts.push_back("account number " + std::to_string(i));
      names.push_back("a player with a longish name, number " + std::to_string(i));
    }
    PlayerCollection roster;
    for (int i = 0; i < players; ++i) {
      CCharacter p = Account(accounts[i]);
      p.SetPlayerName(names[i]);
      ASSERT_TRUE(roster.Add(p));
    }
    CapturedExport captured;
    ProducePlayerExport(roster, captured);
    EXPECT_TRUE(captured.bytes_ == PlayerExportText(roster)) << players << " players";
    EXPECT_EQ(static_cast<std::int64_t>(captured.bytes_.size()), PlayerExportLength(roster));
    if (players == 30000) {
      EXPECT_GT(captured.pieces, 2) << "a roster over a MiB goes in pieces";
    }
  }
}

}  // namespace
}  // namespace qel
