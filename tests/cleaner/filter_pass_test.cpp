// The filter pass: classification of every record, the groups and the order of both output
// files, the counters and messages, and the odd records that stop a pass or are kept anyway.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "cleaner_test_support.h"
#include "database_builder.h"
#include "parse_failure.h"
#include "strict_recording_surface.h"

namespace qel::test {
namespace {

using sds::Le32;

// The header the filter pass inputs start with; the pass copies it to the front of dbout.sds and
// counts it as one campaign object.
const std::string kHeader = sds::HeaderBytes({});
const auto kH = static_cast<std::int64_t>(kHeader.size());

RecordedMessage Box(std::string text) { return {std::move(text), "", MessageIcon::None}; }

std::string Joined(const std::vector<std::string>& parts) {
  std::string all;
  for (const std::string& part : parts) all += part;
  return all;
}

// One record at offset 0, classified alone. The kind code is preset to that of a ship, as if a
// ship had just been classified.
TEST(FilterNextObject, SetsKindRemoveFlagAndCursorByClassTag) {
  std::string badAccount = sds::CharacterRecord({.id = 5});
  // Only the four length bytes change, so the record keeps its size and its framed end. The length
  // is over 32767 and is met after the character is known to be human, which is why the case
  // expects kind 1 and not 7.
  badAccount.replace(195, 4, Le32(40000));  // account name length, at q + 74
  struct Case {
    const char* what;
    std::string record;
    // As the cases give them: 1 human, 2 ship, 4 campaign, 5 news, 6 missions, 7 other, 8 AI.
    std::int32_t kind;
    bool remove;
    // Where the next record starts. As the record lies at offset 0 this is its length, the size
    // field plus 8: the raw frame of size 12 ends at 20. A map description takes its hexes along:
    // 57 + 2 x 108 = 273.
    std::int64_t cursor;
    // One for a character or a tension matrix, and one for each map hex read as part of its
    // description; a hex met by itself gives none.
    int yields;
  };
  const std::string human = sds::CharacterRecord({.id = 1});
  // 13 and 14 lie on either side of the limit: an AI character is dropped at 13 and kept at 14,
  // with the same kind code both times.
  const std::string ai13 = sds::CharacterRecord({.id = 2, .retention = 13, .human = false});
  const std::string ai14 = sds::CharacterRecord({.id = 3, .retention = 14, .human = false});
  const std::string noShips = sds::CharacterRecord({.ships = {}, .shipCount = 0});
  const Case cases[] = {
      {"ship", sds::ShipRecord(1, 90), 2, false, 90, 0},
      {"tension matrix", sds::FramedRecord(sds::kTensionTag, "m"), 4, false, 42, 1},
      {"news story", sds::FramedRecord(sds::kNewsTag, "n"), 5, true, 29, 0},
      {"prepared missions", sds::FramedRecord(sds::kMissionsTag, "p"), 6, true, 36, 0},
      {"unknown class", sds::FramedRecord(".?AVtAuction@@", "bid"), 7, false, 29, 0},
      {"tag differing in case", sds::FramedRecord(".?AVtNewsstory@@", "n"), 7, false, 29, 0},
      {"empty tag (length 1)", sds::RawFrame(12, 1, ".", std::string(7, 'e')), 7, false, 20, 0},
      {"map hex met by itself", sds::MapHexRecord(), 4, false, 108, 0},
      {"map description with its hexes",
       sds::MapDescRecord(2, 1) + sds::MapHexRecord() + sds::MapHexRecord(), 4, false, 273, 2},
      {"human character", human, 1, false, static_cast<std::int64_t>(human.size()), 1},
      {"AI character, retention 13", ai13, 8, true, static_cast<std::int64_t>(ai13.size()), 1},
      {"AI character, retention 14", ai14, 8, false, static_cast<std::int64_t>(ai14.size()), 1},
      {"character without ships: never the kind of the record before", noShips, 7, false,
       static_cast<std::int64_t>(noShips.size()), 1},
      {"human failing on its account name: human, to its framed end", badAccount, 1, false,
       static_cast<std::int64_t>(badAccount.size()), 1},
  };
  for (const auto& c : cases) {
    StrictRecordingSurface surface;
    TestCleaner cleaner;
    // The ship after the record gives the classifier something to run into: the cursor must stop
    // at the record's own end, not at the end of the input.
    cleaner.Load(surface, c.record + sds::ShipRecord(1));
    cleaner.dCursor = 0;
    cleaner.lObjectKind = kShip;
    cleaner.FilterNextObject();
    EXPECT_EQ(cleaner.lObjectKind, c.kind) << c.what;
    EXPECT_EQ(cleaner.boRemove, c.remove) << c.what;
    EXPECT_EQ(cleaner.dCursor, c.cursor) << c.what;
    EXPECT_EQ(surface.yields, c.yields) << c.what;
    EXPECT_TRUE(surface.messages.empty()) << c.what;
  }
}

// All records are classified first, then the ships whose owner was not kept are pruned, then the
// groups are written: campaign, humans, AI characters, ships, others, each in file order. The
// deleted file takes the records dropped in classification, then the pruned ships.
TEST(FilterPass, GroupsRecordsAndWritesBothFilesInGroupOrder) {
  const std::string humanA = sds::CharacterRecord({.id = 1, .account = "alpha"});
  const std::string shipA = sds::ShipRecord(1);
  const std::string news = sds::FramedRecord(sds::kNewsTag, "headline");
  const std::string tension = sds::FramedRecord(sds::kTensionTag, "matrix");
  const std::string ai13 = sds::CharacterRecord({.id = 2, .retention = 13, .human = false});
  // Its owner is the AI character dropped for its retention, so the ship passes classification and
  // is lost only when ships are pruned.
  const std::string shipAi13 = sds::ShipRecord(2, 80);
  const std::string auction = sds::FramedRecord(".?AVtAuction@@", "bid");
  const std::string map = sds::MapDescRecord(1, 2) + sds::MapHexRecord() + sds::MapHexRecord();
  const std::string ai14 = sds::CharacterRecord({.id = 3, .retention = 14, .human = false});
  const std::string missions = sds::FramedRecord(sds::kMissionsTag, "orders");
  const std::string shipAi14 = sds::ShipRecord(3, 60);
  // Tags are compared with case, so this record goes to the others and is neither counted nor
  // pruned as a ship.
  const std::string caseTag = sds::FramedRecord(".?AVtship@@", "lower case");
  const std::string emptyTag = sds::RawFrame(12, 1, ".", std::string(7, 'e'));
  // No character has id 99. At 50 bytes this is also the shortest ship that still holds its owner
  // id, which takes bytes 46 to 49.
  const std::string orphan = sds::ShipRecord(99, 50);
  const std::string humanB = sds::CharacterRecord({.id = 4, .account = "beta"});
  // In file order; true marks a record dropped during classification.
  const std::vector<std::pair<std::string, bool>> records = {
      {humanA, false},   {shipA, false},   {news, true},      {tension, false}, {ai13, true},
      {shipAi13, false}, {auction, false}, {map, false},      {ai14, false},    {missions, true},
      {shipAi14, false}, {caseTag, false}, {emptyTag, false}, {orphan, false},  {humanB, false},
  };
  std::string input = kHeader;
  for (const auto& record : records) input += record.first;

  TempDir out;
  RecordingSurface surface;
  TestCleaner cleaner;
  const Outputs written = FilterInto(cleaner, surface, out.Path(), input);

  EXPECT_EQ(written.dbout, Joined({kHeader, tension, map, humanA, humanB, ai14, shipA, shipAi14,
                                   auction, caseTag, emptyTag}));
  EXPECT_EQ(written.deleted, Joined({news, ai13, missions, shipAi13, orphan}));
  // The 3 campaign objects are the header, the tension matrix and the map, its hexes not counted
  // apart. The one AI is ai14, since ai13 counts as removed instead. All 4 ships are counted, as
  // these figures do not take in the pruning: REMOVED is 3, not 5.
  EXPECT_EQ(surface.Pane(Pane::txtStatistics), Statistics(3, 2, 1, 4, 3, 3));
  EXPECT_EQ(surface.Pane(Pane::txtMapInfo), "?AVtMetaMapDesc@@");

  std::vector<std::pair<Label, std::string>> captions;
  std::int64_t at = kH;
  int removed = 0;
  // Each record classified sets two captions: the position just past it, and how many records have
  // been dropped so far. The news story, third in the file, is the first to raise that count to 1.
  for (const auto& [bytes, dropped] : records) {
    at += static_cast<std::int64_t>(bytes.size());
    removed += dropped ? 1 : 0;
    captions.push_back({Label::lblFilePos, std::to_string(at)});
    captions.push_back({Label::lblObjectCount, std::to_string(removed)});
  }
  // Once classification is over come the records dropped and the characters kept (2 human + 1 AI).
  // Each ship looked at then moves the "of 4" count, and a pruned one raises the removed count
  // right after it. The last caption is the number of ships pruned.
  captions.insert(captions.end(), {
                                      {Label::lblObjectCount, "3"},
                                      {Label::lblCharcnt, "3"},
                                      {Label::lblShiptCnt, "1 of 4"},
                                      {Label::lblShiptCnt, "2 of 4"},
                                      {Label::lblObjectCount, "4"},  // shipAi13
                                      {Label::lblShiptCnt, "3 of 4"},
                                      {Label::lblShiptCnt, "4 of 4"},
                                      {Label::lblObjectCount, "5"},  // orphan
                                      {Label::lblShipCnt, "2"},
                                  });
  EXPECT_EQ(surface.captionHistory, captions);
  // Repaints are asked for only while ships are pruned, one for each caption set in that loop; the
  // captions of classification and the totals ask for none.
  EXPECT_EQ(surface.repaints,
            (std::vector<Label>{Label::lblShiptCnt, Label::lblShiptCnt, Label::lblObjectCount,
                                Label::lblShiptCnt, Label::lblShiptCnt, Label::lblObjectCount}));
  // The second box gives the 3 records dropped in classification; it shows before the first ship
  // is pruned, so it cannot include shipAi13 and orphan.
  EXPECT_EQ(surface.messages,
            (std::vector<RecordedMessage>{
                Box("Starting Clean.  Please wait for next message box..."),
                Box("3 Objects removed.  Removing ships next..."),
                Box("Ship removal complete.  Saving to file..."), Box(kClosingMessage)}));
  EXPECT_EQ(surface.yields, 4 + 1 + 2);  // characters, tension matrix, map hexes
  EXPECT_TRUE(surface.warnings.empty());
  EXPECT_EQ(cleaner.iHumanChars, 2);
  // Two, where the statistics show one AI character: this counter also takes in ai13, which was
  // dropped.
  EXPECT_EQ(cleaner.iAIChars, 2);
  EXPECT_EQ(cleaner.lObjectKind, kHumanCharacter);  // the last record classified
}

// A surface that keeps what the pass tells of its progress.
class ProgressSurface : public RecordingSurface {
 public:
  void Progress(std::string_view phase, std::int64_t done, std::int64_t total) override {
    // A phase is added only when it differs from the one before it, so a phase coming back after
    // another would be listed twice and fail the comparison of the sequence.
    if (phases.empty() || phases.back() != phase) phases.emplace_back(phase);
    EXPECT_LE(done, total) << phase;
    // Overwritten by each report, so what remains is how far the phase had come when it last
    // reported.
    last[std::string(phase)] = {done, total};
  }
  std::vector<std::string> phases;  // in order, each once per run of it
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> last;
};

// The pass tells how far it is as it reads, writes and checks what it wrote; the check ends
// having read every byte of the three outputs.
TEST(FilterPass, TellsItsProgressThroughEachPhase) {
  const std::string input = kHeader + sds::CharacterRecord({.id = 1}) + sds::ShipRecord(1) +
                            sds::FramedRecord(sds::kNewsTag, "n");
  TempDir dir;
  const auto path = dir.Write("in.sds", input);
  ProgressSurface surface;
  surface.messageCheckValue = 1;
  TestCleaner cleaner;
  cleaner.Init(&surface, &surface, path.string());
  cleaner.SetOutputFolder(dir.Path());
  // The input is a file in the output folder, under a name of its own; the sizes added up below
  // therefore leave it out.
  cleaner.ParseFile("FilterDB");
  EXPECT_EQ(surface.phases,
            (std::vector<std::string>{"Reading", "Pruning", "Writing", "Checking"}));
  EXPECT_EQ(surface.last["Pruning"], (std::pair<std::int64_t, std::int64_t>{1, 1}))
      << "pruning counts ships, not bytes";
  const auto outputs = std::filesystem::file_size(dir.Path() / kDbOutName) +
                       std::filesystem::file_size(dir.Path() / kDeletedName) +
                       std::filesystem::file_size(dir.Path() / kManifestName);
  EXPECT_EQ(surface.last["Checking"],
            (std::pair{static_cast<std::int64_t>(outputs), static_cast<std::int64_t>(outputs)}));
}

TEST(FilterPass, OnlyTheClosingMessageUnlessTheBoxIsClear) {
  const std::string input =
      kHeader + sds::CharacterRecord({.id = 1}) + sds::FramedRecord(sds::kNewsTag, "n");
  // Three values other than 0, each taken as a checked box; -1 would expose a comparison with
  // "greater than 0", and 2 one with "equal to 1".
  for (const int check : {1, 2, -1}) {
    TempDir out;
    RecordingSurface surface;
    surface.messageCheckValue = check;
    TestCleaner cleaner;
    const Outputs written = FilterInto(cleaner, surface, out.Path(), input);
    EXPECT_EQ(surface.messages, std::vector<RecordedMessage>{Box(kClosingMessage)}) << check;
    // Silencing the boxes must not change what is dropped.
    EXPECT_EQ(written.deleted, sds::FramedRecord(sds::kNewsTag, "n")) << check;
  }
}

TEST(FilterPass, HeaderOnlyGivesTheHeaderAndAnEmptyDeletedFile) {
  TempDir out;
  RecordingSurface surface;
  TestCleaner cleaner;
  const Outputs written = FilterInto(cleaner, surface, out.Path(), kHeader);
  EXPECT_EQ(written.dbout, kHeader);
  EXPECT_EQ(written.deleted, "");
  EXPECT_EQ(surface.Pane(Pane::txtStatistics), Statistics(1, 0, 0, 0, 0, 0));
  // This caption is set once per ship and so keeps its starting text when there is none, while the
  // totals below are set to 0 even for an empty pass.
  EXPECT_EQ(surface.Caption(Label::lblShiptCnt), "N/A");
  EXPECT_EQ(surface.Caption(Label::lblShipCnt), "0");
  EXPECT_EQ(surface.Caption(Label::lblCharcnt), "0");
  EXPECT_EQ(surface.Caption(Label::lblObjectCount), "0");
  EXPECT_EQ(surface.Caption(Label::lblFilePos), "N/A");  // no record, no position
}

// A size field of 0 (or one reading as 0) shows the box whatever the check box says, and the
// record is taken as 8 bytes; its tag length is then the next record's first four bytes.
TEST(FilterPass, SizeZeroShowsTheErrorBoxAndTakesEightBytes) {
  // Zero itself, then two values that are negative as signed 32-bit numbers.
  for (const std::uint32_t size : {0u, 0x80000000u, 0xFFFFFFFFu}) {
    // These 8 bytes are the whole record, so classification goes on at the ship's first byte.
    // Taking more would swallow part of the ship, and the counts of one ship and one human
    // expected below would fail.
    const std::string zero = Le32(7) + Le32(size);
    const std::string ship = sds::ShipRecord(1);  // its first four bytes read as tag length 1
    const std::string human = sds::CharacterRecord({.id = 1});
    TempDir out;
    RecordingSurface surface;
    surface.messageCheckValue = 1;
    TestCleaner cleaner;
    const Outputs written = FilterInto(cleaner, surface, out.Path(), kHeader + zero + ship + human);
    // The ship comes before its owner in the input and is still kept, because owners are looked up
    // only after every record has been classified. The record of size 0 moves to the end, among
    // the others.
    EXPECT_EQ(written.dbout, kHeader + human + ship + zero) << size;
    EXPECT_EQ(written.deleted, "") << size;
    EXPECT_EQ(surface.messages,
              (std::vector<RecordedMessage>{Box("Error in FilterNextObject function"),
                                            Box(kClosingMessage)}))
        << size;
    EXPECT_EQ(surface.Pane(Pane::txtStatistics), Statistics(1, 1, 0, 1, 1, 0)) << size;
  }
}

// A character that fails before it is known to be human or AI is kept as an other record,
// whatever record came before it, and its id still owns its ships.
TEST(FilterPass, CharacterFailingBeforeItsKindIsKnownIsKeptAsOther) {
  const std::string ship5 = sds::ShipRecord(5);
  // Kept only if the failed character's id 5 still counts as an owner, since no other character
  // here has that id.
  const std::string laterShip5 = sds::ShipRecord(5, 70);
  const std::string ai = sds::CharacterRecord({.id = 9, .human = false});
  struct Case {
    const char* what;
    std::string before;  // the record classified just before the character
    std::string character;
    // The character's place tells its group: after the ships, among the others. Had it taken over
    // the kind of ship5 just before it, it would stand between ship5 and laterShip5.
    std::string dbout;
  };
  const std::string noShips = sds::CharacterRecord({.id = 5, .ships = {}, .shipCount = 0});
  const std::string hugeCount = sds::CharacterRecord({.id = 5, .shipCount = 40000});
  const std::string hugeRetention = sds::CharacterRecord({.id = 5, .retention = 40000});
  const Case cases[] = {
      {"ship count 0 right after a ship", ship5, noShips, kHeader + ship5 + laterShip5 + noShips},
      {"ship count over 32767 right after an AI character", ai, hugeCount,
       kHeader + ai + laterShip5 + hugeCount},
      {"retention over 32767 right after a ship", ship5, hugeRetention,
       kHeader + ship5 + laterShip5 + hugeRetention},
  };
  for (const auto& c : cases) {
    TempDir out;
    RecordingSurface surface;
    TestCleaner cleaner;
    const Outputs written =
        FilterInto(cleaner, surface, out.Path(), kHeader + c.before + c.character + laterShip5);
    EXPECT_EQ(written.dbout, c.dbout) << c.what;
    EXPECT_EQ(written.deleted, "") << c.what;
    EXPECT_EQ(surface.Caption(Label::lblShipCnt), "0") << c.what;
  }
}

// The merge of a second character under one account only feeds the report: when a sum
// overflows, the record stays a human character up to its framed end and the entry held is
// unchanged.
TEST(FilterPass, AccountMergeThatOverflowsKeepsTheRecordHuman) {
  // The largest signed 32-bit value, so that adding the second character's prestige of 1
  // overflows. The two account names differ only in case and are still one account.
  const std::string first =
      sds::CharacterRecord({.id = 1, .curPrestige = 0x7FFFFFFF, .account = "shared"});
  // The trailing bytes lie beyond what the decoder reads. They must still be written with the
  // record, and ship2 must be found right behind them, which holds only if the cursor goes to the
  // framed end.
  const std::string second = sds::CharacterRecord(
      {.id = 2, .curPrestige = 1, .account = "SHARED", .trailing = "past the decoder"});
  // Kept only if id 2 was taken as an owner although the merge failed.
  const std::string ship2 = sds::ShipRecord(2);
  TempDir out;
  RecordingSurface surface;
  TestCleaner cleaner;
  const Outputs written =
      FilterInto(cleaner, surface, out.Path(), kHeader + first + second + ship2);
  EXPECT_EQ(written.dbout, kHeader + first + second + ship2);
  EXPECT_EQ(written.deleted, "");
  EXPECT_EQ(surface.Pane(Pane::txtStatistics), Statistics(1, 2, 0, 1, 0, 0));
  const auto& roster = cleaner.GetPlayerCollection();
  ASSERT_EQ(roster->Count(), 1);
  // Neither the sum nor the number of accounts has moved: a merge that fails must not leave an
  // entry half updated.
  EXPECT_EQ(roster->Item(1).CurPrestige(), 0x7FFFFFFF);
  EXPECT_EQ(roster->Item(1).NumAccounts(), 1);
}

// After a map description that cannot be decoded, the classifier meets the map-hex records
// itself: they stay with the description in the campaign part, in file order.
TEST(FilterPass, MapHexesAfterAFailedDescriptionFollowIt) {
  const std::string hex = sds::MapHexRecord();
  const std::string badHex = sds::MapHexRecord({40000, 0, 0, 0, 0, 0});
  const std::string human = sds::CharacterRecord({.id = 1});
  const std::string tension = sds::FramedRecord(sds::kTensionTag, "matrix");
  const std::string ship = sds::ShipRecord(1);
  struct Case {
    const char* what;
    std::string map;  // the description and the hexes after it
  };
  // Each description fails at a different point: 200 x 200 = 40000 is too large although both
  // factors are in range, 40000 is too large by itself, and the last one fails on its second hex
  // after the first was read.
  const Case cases[] = {
      {"A x B over 32767", sds::MapDescRecord(200, 200) + hex + hex},
      {"A over 32767", sds::MapDescRecord(40000, 1) + hex + hex},
      {"a hex value over 32767", sds::MapDescRecord(1, 2) + hex + badHex},
  };
  for (const auto& c : cases) {
    TempDir out;
    RecordingSurface surface;
    TestCleaner cleaner;
    const Outputs written =
        FilterInto(cleaner, surface, out.Path(), kHeader + human + c.map + tension + ship);
    EXPECT_EQ(written.dbout, kHeader + c.map + tension + human + ship) << c.what;
    EXPECT_EQ(written.deleted, "") << c.what;
    // Five campaign objects: the header, the description, two hexes and the tension matrix. A map
    // that decodes counts as one with its hexes; after a failure the hexes count singly, even the
    // one already read before the bad hex.
    EXPECT_EQ(surface.Pane(Pane::txtStatistics), Statistics(5, 1, 0, 1, 0, 0)) << c.what;
    // The description is the one error; the hex with the value over 32767, met again by itself,
    // adds none.
    EXPECT_EQ(cleaner.dErrorObjects, 1) << c.what;
  }
}

// Records that stop the pass: one failure naming the file and the byte, no box, nothing
// written, the earlier outputs and the input as they were.
TEST(FilterPass, StopsWithOneFailureAndWritesNothing) {
  const std::string human = sds::CharacterRecord({.id = 1});
  const std::string ship = sds::ShipRecord(1);
  // Two good records come first, so the pass already holds something it could write when it meets
  // the bad one.
  const std::string lead = kHeader + human + ship;
  // The failure names the byte where the bad record starts, not the field at fault, so one
  // position serves for all the cases.
  const auto badAt = std::to_string(lead.size());
  struct Case {
    const char* what;
    std::string tail;  // after the lead records
    std::string reason;
  };
  const std::string map = sds::MapDescRecord(1, 1) + sds::MapHexRecord();
  const std::string pastEnd = "the record reaches past the end of the file (";
  // 32768 is the smallest size refused. The short ship is 12 + 11 + 26 = 49 bytes, one less than
  // an owner id ending at byte 49 needs. The short character is 24 + 8 = 32 bytes, so it ends
  // before its id at byte 42.
  const Case cases[] = {
      {"record size over 32767", sds::RawFrame(40000, 11, sds::kShipTag, std::string(20, '\0')),
       "record size 40000 is over 32767; the record cannot be classified"},
      {"record size 32768", sds::RawFrame(32768, 11, sds::kShipTag, std::string(20, '\0')),
       "record size 32768 is over 32767; the record cannot be classified"},
      {"tag length 0", sds::RawFrame(20, 0, "", std::string(16, 'x')),
       "tag length is 0; the record cannot be classified"},
      {"tag length over 32767", sds::RawFrame(20, 40000, "", std::string(16, 'x')),
       "tag length 40000 is over 32767; the record cannot be classified"},
      {"last record one byte short", ship.substr(0, ship.size() - 1),
       pastEnd + std::to_string(lead.size() + ship.size() - 1) +
           " bytes); nothing is written that is not in the input"},
      {"last map hex one byte short", map.substr(0, map.size() - 1),
       pastEnd + std::to_string(lead.size() + map.size() - 1) +
           " bytes); nothing is written that is not in the input"},
      {"decoded human reaching past the end", human.substr(0, human.size() - 10),
       pastEnd + std::to_string(lead.size() + human.size() - 10) +
           " bytes); nothing is written that is not in the input"},
      {"ship of 49 bytes", sds::FramedRecord(sds::kShipTag, std::string(26, '\0')),
       "the ship record is 49 bytes long, too short for the owner id at bytes 46 to 49"},
      // Searched after the kept humans and AIs: reached by a ship whose owner is none of them.
      {"undecodable character of 32 bytes kept as other",
       sds::RawFrame(24, 20, sds::kCharacterTag, "") + sds::ShipRecord(2),
       "the kept character record is 32 bytes long, too short for the id at bytes 42 to 45"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const auto input = dir.Write("in.sds", lead + c.tail);
    dir.Write("dbout.sds", "old dbout");
    dir.Write("deleted_objects.sds", "old deleted");
    // Taken once the input and the old outputs are in place, so the comparison after the pass also
    // catches a temporary file left behind.
    const auto before = Snapshot(dir.Path());
    RecordingSurface surface;
    // With the boxes between the stages silenced, one that still appeared would be the closing
    // message or an error box, and a pass that stops may show neither.
    surface.messageCheckValue = 1;
    TestCleaner cleaner;
    cleaner.Init(&surface, &surface, input.string());
    cleaner.SetOutputFolder(dir.Path());
    try {
      cleaner.ParseFile("FilterDB");
      // Marks the test as failed without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.what << ": the pass went through";
    } catch (const ParseFailure& failure) {
      EXPECT_EQ(failure.what(), input.string() + ": byte " + badAt + ": " + c.reason) << c.what;
    }
    EXPECT_EQ(Snapshot(dir.Path()), before) << c.what;
    EXPECT_TRUE(surface.messages.empty()) << c.what;
  }
}

}  // namespace
}  // namespace qel::test
