// Character records: fields, human or AI, kind code, remove flag, roster and merge.
#include <gtest/gtest.h>

#include "database_builder.h"
#include "test_parser.h"

namespace qel::test {
namespace {

// Decodes character records behind a default header. Most tests go through Decode, which hands one
// record to ParseCharacter and keeps parser and surface for checking; the last test runs a whole
// database, because merging accounts needs several records. The offsets in the comments share a
// scheme: p is where the ships end, q is where the player's name ends, and what follows q depends
// on whether the record is a human or an AI.
const std::string kHeader = sds::HeaderBytes({});
// Where the record begins; expected cursors are this plus an offset within the record.
const auto kH = static_cast<std::int64_t>(kHeader.size());

// Decodes one character record placed right after the header.
struct Decode {
  // A lastKind other than 0 plays an earlier record: its kind and a set remove flag are in place
  // before the call, so a test can tell whether ParseCharacter replaced them or left them alone.
  explicit Decode(const std::string& record, std::int32_t lastKind = 0) {
    parser.Ready(surface);
    parser.Load(kHeader + record);
    parser.lObjectKind = lastKind;
    parser.boRemove = lastKind != 0;
    parser.dCursor = kH + 14;
    // The size comes from the record itself, so a test that alters those bytes alters what the
    // parser is told.
    const auto size = static_cast<std::int32_t>(parser.ReadNumber(kH + 8, 4));
    result = parser.ParseCharacter(size, "?AVtServCharacter@@");
  }
  // The roster counts from 1. The result is returned by value.
  CCharacter Player(std::int64_t i = 1) const { return parser.GetPlayerCollection()->Item(i); }
  // Declared before the parser, so it is built first and destroyed last, and the parser has its
  // surface for as long as it lives.
  RecordingSurface surface;
  TestParser parser;
  bool result = false;
};

TEST(CharacterDecoder, HumanRecordFillsThePlayerAndEndsAfterItsIP) {
  const sds::CharacterSpec spec{.id = 7,
                                .ships = {{"Falcon", "Alpha"}, {"Kestrel", "Beta"}},
                                .playerName = "Kira Vance",
                                .glicko = 1500,
                                .curPrestige = 12,
                                .lifePrestige = 340,
                                .account = "Starwolf",
                                .ip = "192.168.0.7",
                                .trailing = "ignored tail"};
  const Decode d(sds::CharacterRecord(spec));
  ASSERT_TRUE(d.result);
  // The reference binds to the returned temporary and keeps it alive to the end of the test.
  const CCharacter& p = d.Player();
  EXPECT_EQ(p.PlayerName(), "Kira Vance");
  EXPECT_EQ(p.AccountName(), "Starwolf");
  EXPECT_EQ(p.IP(), "192.168.0.7");
  EXPECT_EQ(p.ShipCnt(), 2);
  EXPECT_EQ(p.Ship1Type(), "Falcon");
  EXPECT_EQ(p.Ship1Name(), "Alpha");
  EXPECT_EQ(p.Ship2Type(), "Kestrel");
  EXPECT_EQ(p.Ship2Name(), "Beta");
  // The record has two ships, so the third slot stays empty.
  EXPECT_EQ(p.Ship3Type(), "");
  EXPECT_EQ(p.Glicko(), 1500);
  EXPECT_EQ(p.CurPrestige(), 12);
  EXPECT_EQ(p.LifePrestige(), 340);
  EXPECT_EQ(p.Race(), "Solvane");
  EXPECT_EQ(p.NumAccounts(), 1);
  // p = 84 + (38 + 6 + 5) + 12 + 7 + 4, q = p + 8 + 10; a human ends at q + 129 + A + I
  const std::int64_t q = 84 + 49 + 23 + 8 + 10;
  // Here p = 156 and q = 174, so the cursor ends at 174 + 129 + 8 + 11 = 322 past the header. The
  // trailing text lies behind that and is not counted.
  EXPECT_EQ(d.parser.dCursor, kH + q + 129 + 8 + 11);
  EXPECT_EQ(d.parser.lObjectKind, kHumanCharacter);
  EXPECT_FALSE(d.parser.boRemove);
  EXPECT_EQ(d.parser.iHumanChars, 1);
  EXPECT_EQ(d.parser.iAIChars, 0);
}

TEST(CharacterDecoder, OneShipHasNoGapAfterIt) {
  const Decode d(sds::CharacterRecord(
      {.ships = {{"Hawk", "X"}}, .playerName = "Solo", .account = "", .ip = ""}));
  ASSERT_TRUE(d.result);
  EXPECT_EQ(d.Player().PlayerName(), "Solo");
  // p = 96 + T + N, q = p + 8 + M
  EXPECT_EQ(d.parser.dCursor, kH + (96 + 4 + 1) + 8 + 4 + 129);
}

TEST(CharacterDecoder, FiveShipsStoreTheFirstThree) {
  const Decode d(sds::CharacterRecord(
      {.ships = {{"G1", "a"}, {"L2", "b"}, {"Z3", "c"}, {"I4", "d"}, {"R5", "e"}},
       .playerName = "Fleet"}));
  ASSERT_TRUE(d.result);
  const CCharacter& p = d.Player();
  EXPECT_EQ(p.ShipCnt(), 5);
  EXPECT_EQ(p.Ship3Type(), "Z3");
  EXPECT_EQ(p.Ship3Name(), "c");
  // The name lies behind the fifth ship, so reading it right shows that the two ships not stored
  // were still stepped over by their own lengths.
  EXPECT_EQ(p.PlayerName(), "Fleet");
  EXPECT_EQ(p.Race(), "Turak");
}

TEST(CharacterDecoder, RaceComesFromTheFirstLetterOfTheFirstShipType) {
  const std::pair<const char*, const char*> cases[] = {
      {"Falcon", "Solvane"},
      {"Kite", "Draketh"},
      {"Heron", "Ossavi"},
      {"Gull", "Turak"},
      {"Lark", "Pellish"},
      {"Zephyr", "Vandor"},
      {"Ibis", "Qaru"},
      {"Raven", "Nethic"},
      {"falcon", ""},
      {"Xebec", ""},
      {"", ""},
  };
  for (const auto& [type, race] : cases) {
    const Decode d(sds::CharacterRecord({.ships = {{type, "n"}}}));
    ASSERT_TRUE(d.result) << type;
    // The letter's case counts: "falcon" gives no race where "Falcon" gives Solvane. An unknown
    // letter or an empty type leaves the race empty, and the record still decodes.
    EXPECT_EQ(d.Player().Race(), race) << type;
  }
}

TEST(CharacterDecoder, AIByExactSizeAndRemovedBelowRetention14) {
  struct Case {
    std::uint32_t retention;
    bool removed;
  } const cases[] = {{0, true}, {13, true}, {14, false}, {32767, false}};
  for (const auto& c : cases) {
    const Decode d(
        sds::CharacterRecord({.retention = c.retention, .playerName = "Drone", .human = false}));
    ASSERT_TRUE(d.result) << c.retention;
    EXPECT_EQ(d.parser.lObjectKind, kAICharacter);
    // The limit lies between 13 and 14. A record to be removed still decodes and is still counted
    // as an AI.
    EXPECT_EQ(d.parser.boRemove, c.removed) << c.retention;
    EXPECT_EQ(d.parser.iAIChars, 1);
    // An AI does not enter the roster, whether it is kept or removed.
    EXPECT_EQ(d.parser.GetPlayerCollection()->Count(), 0);
    // p = 84 + 12 + 7 + 4, q = p + 8 + 5: an AI record ends at q + 74, its framed end
    EXPECT_EQ(d.parser.dCursor, kH + 120 + 74);
  }
}

TEST(CharacterDecoder, AnyOtherSizeIsAHumanWhateverTheRetention) {
  const std::string ai = sds::CharacterRecord({.retention = 3, .human = false});
  std::string asHuman = ai;
  asHuman[4] = static_cast<char>(asHuman[4] + 1);  // size one more than an AI record's
  // A human is read to at least q + 129, while the AI record ends at q + 74. The zero bytes give
  // the 55 bytes and more that are read beyond it.
  const Decode d(asHuman + std::string(200, '\0'));
  ASSERT_TRUE(d.result);
  EXPECT_EQ(d.parser.lObjectKind, kHumanCharacter);
  // Retention 3 would remove an AI; for a human it has no say.
  EXPECT_FALSE(d.parser.boRemove);
}

struct FailCase {
  const char* what;
  sds::CharacterSpec spec;
  bool countedHuman;  // failed after it was known to be human
};

TEST(CharacterDecoder, FailuresReturnFalseAndKeepTheEarlierKind) {
  const FailCase cases[] = {
      {"ship count 0", {.ships = {}, .shipCount = 0}, false},
      {"ship count over 32767", {.shipCount = 40000}, false},
      {"retention over 32767", {.retention = 32768}, false},
      {"ship type length over 32767", {.ships = {{"FFFFF", "n"}}}, false},
      {"player name length over 32767", {.ships = {{"FFFFF", "n"}}, .playerName = "P"}, false},
      {"account name length over 32767",
       {.ships = {{"FFFFF", "n"}}, .playerName = "P", .account = "acc"},
       true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const FailCase& c = cases[i];
    std::string record = sds::CharacterRecord(c.spec);
    // Corrupt the length in question where the builder cannot express it directly.
    if (i == 3) record.replace(84, 4, sds::Le32(40000));
    // This is 102. The name's length is 4 bytes further on, at 106, and the name itself starts at
    // 110.
    const std::size_t p = 84 + 12 + 5 + 1;  // after the one ship "FFFFF" / "n"
    if (i == 4) record.replace(p + 4, 4, sds::Le32(32768));
    // One letter of name makes q = 111, and the account name's length is at q + 74 = 185, just
    // where an AI record would end. By then the parser has settled that this is a human, so this
    // row alone has countedHuman set.
    if (i == 5) record.replace(p + 8 + 1 + 74, 4, sds::Le32(50000));
    const Decode d(record, kShip);
    EXPECT_FALSE(d.result) << c.what;
    EXPECT_EQ(d.parser.lObjectKind, c.countedHuman ? kHumanCharacter : kShip) << c.what;
    // The flag was set before the call. It is cleared together with the change of kind, and a
    // failure before that point leaves both as they were.
    EXPECT_EQ(d.parser.boRemove, !c.countedHuman) << c.what;
    EXPECT_EQ(d.parser.iHumanChars, c.countedHuman ? 1 : 0) << c.what;
    // A record that fails late is counted as human and still adds no player.
    EXPECT_EQ(d.parser.GetPlayerCollection()->Count(), 0) << c.what;
  }
}

TEST(CharacterDecoder, WrongTagChangesNothing) {
  TestParser parser;
  RecordingSurface surface;
  parser.Ready(surface);
  parser.Load(kHeader + sds::CharacterRecord({}));
  parser.dCursor = kH + 14;
  EXPECT_FALSE(parser.ParseCharacter(100, "?AVtShip@@"));
  // The cursor must stay put, so that the record can be tried as something else.
  EXPECT_EQ(parser.dCursor, kH + 14);
}

TEST(CharacterDecoder, TopBitRatingsReadAsZero) {
  const Decode d(sds::CharacterRecord(
      {.glicko = 0x80000000u, .curPrestige = 0xFFFFFFFFu, .lifePrestige = 0x7FFFFFFFu}));
  ASSERT_TRUE(d.result);
  // A rating with its top bit set becomes 0 and the record goes on, unlike a length or a retention
  // over its limit, which fails it. 0x7FFFFFFF is the highest value kept.
  EXPECT_EQ(d.Player().Glicko(), 0);
  EXPECT_EQ(d.Player().CurPrestige(), 0);
  EXPECT_EQ(d.Player().LifePrestige(), 2147483647);
}

// A parser whose roster keeps every text, or (as the filter pass wants it) only each account's
// name and sums.
class RosterParser : public TestParser {
 public:
  // Set while the parser is being built, so it holds before the first record is decoded.
  explicit RosterParser(bool textsWanted) { rosterTextsWanted_ = textsWanted; }
};

// Without the texts, the sums, the first name of each account, the ship count and race and the
// merge rule stay as with them; a merge comes after a run of new accounts, whose texts the roster
// copies before it looks the key up.
TEST(CharacterDecoder, ARosterWithoutTextsKeepsNamesSumsAndTheMergeRule) {
  sds::DatabaseBuilder db;
  db.Header();
  for (std::uint32_t i = 0; i < 6; ++i)
    db.Character({.id = i,
                  .ships = {{"Gull", "n" + std::to_string(i)}},
                  .playerName = "P" + std::to_string(i),
                  .glicko = 1,
                  .curPrestige = i,
                  .account = "acct" + std::to_string(i)});
  // Accounts match whatever their letters' case. "ACCT0" joins acct0 and makes its sums 1 + 10 =
  // 11 and 0 + 100 = 100. "Acct1" would bring 1 + 0x7FFFFFFF, one past the 32-bit signed limit, so
  // that merge is refused.
  db.Character({.playerName = "Again", .glicko = 10, .curPrestige = 100, .account = "ACCT0"})
      .Character({.playerName = "Overflows", .curPrestige = 0x7FFFFFFF, .account = "Acct1"})
      .Character({.playerName = "Last", .lifePrestige = 7, .account = "last", .ip = "10.9.8.7"});
  for (const bool textsWanted : {true, false}) {
    SCOPED_TRACE(textsWanted ? "with texts" : "accounts only");
    RecordingSurface surface;
    RosterParser parser(textsWanted);
    parser.Ready(surface);
    parser.ParseBytes("Full", db.Bytes());
    EXPECT_EQ(parser.dErrorObjects, 1) << "the merge that overflows";
    const PlayerCollection& roster = *parser.GetPlayerCollection();
    // Six accounts from the loop and "last"; neither the merge nor the refused one adds an entry.
    ASSERT_EQ(roster.Count(), 7);
    const CCharacter merged = roster.Item(1);
    EXPECT_EQ(merged.AccountName(), "acct0");
    // The first record's name stays after a merge: "Again" does not replace "P0".
    EXPECT_EQ(merged.PlayerName(), textsWanted ? "P0" : "");
    EXPECT_EQ(merged.Ship1Name(), textsWanted ? "n0" : "");
    EXPECT_EQ(merged.Ship1Type(), textsWanted ? "Gull" : "");
    // The race is still known where the ship type it came from was not kept as text.
    EXPECT_EQ(merged.Race(), "Turak");
    EXPECT_EQ(merged.ShipCnt(), 1);
    EXPECT_EQ(merged.Glicko(), 11);
    EXPECT_EQ(merged.CurPrestige(), 100);
    EXPECT_EQ(merged.NumAccounts(), 2);
    const CCharacter unchanged = roster.Item(2);
    EXPECT_EQ(unchanged.AccountName(), "acct1");
    // The refused merge must leave no trace: the prestige is still 1, and the number of accounts
    // below is not raised.
    EXPECT_EQ(unchanged.CurPrestige(), 1);
    EXPECT_EQ(unchanged.NumAccounts(), 1);
    const CCharacter last = roster.Item(7);
    EXPECT_EQ(last.AccountName(), "last");
    EXPECT_EQ(last.PlayerName(), textsWanted ? "Last" : "");
    EXPECT_EQ(last.IP(), textsWanted ? "10.9.8.7" : "");
    EXPECT_EQ(last.LifePrestige(), 7);
    EXPECT_EQ(last.Race(), "Solvane");
  }
}

}  // namespace
}  // namespace qel::test
