// Ship pruning: a ship stays exactly when its owner id is the id of a kept character.
#include <gtest/gtest.h>

#include <vector>

#include "cleaner_test_support.h"
#include "database_builder.h"

namespace qel::test {
namespace {

// Runs whole passes over small databases built in memory and checks where each ship ends up, after
// one direct test of GetObjectId. A case lists its records, the bytes expected in both outputs and
// one fate letter per ship. The bytes prove the choice and the order of the records; the letters
// are replayed to rebuild the captions and repaints that pruning should have sent to the surface.
// The header goes before the input and the expected dbout, but not before the expected deleted
// bytes.
const std::string kHeader = sds::HeaderBytes({});

std::string Human(std::uint32_t id) { return sds::CharacterRecord({.id = id}); }
// In the cases below an AI with the default retention of 20 is kept and one with 13 is dropped
// during classification.
std::string AI(std::uint32_t id, std::uint32_t retention = 20) {
  return sds::CharacterRecord({.id = id, .retention = retention, .human = false});
}
// Different sizes make ships of one owner differ in their bytes, so a change in their order shows
// in the comparison.
std::string Ship(std::uint32_t owner, std::size_t size = 120) {
  return sds::ShipRecord(owner, size);
}

TEST(GetObjectId, ReadsTheUnsignedIdOfAShipOrACharacter) {
  const std::string bytes = sds::DatabaseBuilder(sds::Filler::Random(3))
                                .Ship(0x80000001, 60)
                                .Character({.id = 0xFEDCBA98})
                                .Bytes();
  RecordingSurface surface;
  TestCleaner cleaner;
  cleaner.Load(surface, bytes);
  // The slices are offset and length: the ship fills the first 60 bytes and the character the
  // rest. Both ids have the top bit set, beyond the range of a signed 32-bit integer.
  EXPECT_EQ(cleaner.GetObjectId({0, 60}, true), 0x80000001u);
  EXPECT_EQ(cleaner.GetObjectId({60, static_cast<std::int64_t>(bytes.size()) - 60}, false),
            0xFEDCBA98u);
}

TEST(PruneShips, KeepsShipsOfKeptCharactersAndDropsTheRestInShipOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> records;  // after the header, in file order
    std::string kept;                  // dbout.sds after the header
    std::string deleted;
    int removedBefore;  // records dropped during classification
    std::string fates;  // per ship in file order: k kept, d dropped
  };
  // Kept ships follow the kept humans and AIs, in file order, even when a ship came before its
  // owner in the input; the record too short for an id comes after the ships. In the deleted bytes
  // the classification drops come first, then the dropped ships.
  const Case cases[] = {
      {"a ship of the last AI is kept",
       {Human(1), AI(2), AI(3), Ship(3)},
       Human(1) + AI(2) + AI(3) + Ship(3),
       "",
       0,
       "k"},
      {"a ship of a removed AI follows the classification drops",
       {sds::FramedRecord(sds::kNewsTag, "n"), AI(5, 13), Ship(5), Human(1), Ship(1, 60)},
       Human(1) + Ship(1, 60),
       sds::FramedRecord(sds::kNewsTag, "n") + AI(5, 13) + Ship(5),
       2,
       "dk"},
      {"several ships of one owner stay in order, one before its owner",
       {Ship(1, 60), Human(1), Ship(1, 70), Ship(1, 80)},
       Human(1) + Ship(1, 60) + Ship(1, 70) + Ship(1, 80),
       "",
       0,
       "kkk"},
      {"no ship", {Human(1)}, Human(1), "", 0, ""},
      {"no kept character: every ship dropped",
       {AI(1, 13), Ship(1, 60), Ship(2, 70), Ship(1, 80)},
       "",
       AI(1, 13) + Ship(1, 60) + Ship(2, 70) + Ship(1, 80),
       1,
       "ddd"},
      {"owner id 0 kept when a kept character has id 0",
       {Human(0), Ship(0)},
       Human(0) + Ship(0),
       "",
       0,
       "k"},
      {"owner id 0 dropped when only a removed AI has id 0",
       {AI(0, 13), Human(4), Ship(0)},
       Human(4),
       AI(0, 13) + Ship(0),
       1,
       "d"},
      {"ids of 2^31 and more are ordinary ids",
       {Human(0x80000000), Ship(0x80000000, 60), Ship(0, 70), AI(0xFFFFFFFF), Ship(0x7FFFFFFF, 80),
        Ship(0xFFFFFFFF, 90)},
       Human(0x80000000) + AI(0xFFFFFFFF) + Ship(0x80000000, 60) + Ship(0xFFFFFFFF, 90),
       Ship(0, 70) + Ship(0x7FFFFFFF, 80),
       0,
       "kddk"},
      // The search in order would never reach it: every ship's owner comes first.
      {"a kept record too short for an id is not read when no ship needs it",
       {Human(1), sds::RawFrame(24, 20, sds::kCharacterTag, ""), Ship(1)},
       Human(1) + Ship(1) + sds::RawFrame(24, 20, sds::kCharacterTag, ""),
       "",
       0,
       "k"},
      {"a human and an AI with one id: the ship is kept once",
       {Human(3), AI(3), Ship(3)},
       Human(3) + AI(3) + Ship(3),
       "",
       0,
       "k"},
  };
  for (const auto& c : cases) {
    std::string input = kHeader;
    for (const std::string& record : c.records) input += record;
    TempDir out;
    RecordingSurface surface;
    TestCleaner cleaner;
    const Outputs written = FilterInto(cleaner, surface, out.Path(), input);
    EXPECT_EQ(written.dbout, kHeader + c.kept) << c.what;
    EXPECT_EQ(written.deleted, c.deleted) << c.what;

    // Pruning writes "i of n" for every ship and the new removed count for every drop, each
    // repainted at once; then the number of ships dropped.
    const auto n = std::to_string(c.fates.size());
    // The count carries on from the classification drops. With removedBefore 2 and fates "dk", the
    // captions are "2", "1 of 2", "3", "2 of 2" and finally "1", the ships dropped (3 - 2).
    int removed = c.removedBefore;
    std::vector<std::pair<Label, std::string>> captions = {
        {Label::lblCharcnt, std::to_string(removed)}};
    std::vector<Label> repaints;
    for (std::size_t i = 0; i < c.fates.size(); ++i) {
      captions.push_back({Label::lblShiptCnt, std::to_string(i + 1) + " of " + n});
      repaints.push_back(Label::lblShiptCnt);
      if (c.fates[i] == 'd') {
        captions.push_back({Label::lblObjectCount, std::to_string(++removed)});
        repaints.push_back(Label::lblObjectCount);
      }
    }
    captions.push_back({Label::lblShipCnt, std::to_string(removed - c.removedBefore)});
    const auto& history = surface.captionHistory;
    // Only the tail of the history is compared, since earlier captions belong to the phases before
    // pruning. Without this check a shorter history would put the start iterator before begin().
    ASSERT_GE(history.size(), captions.size()) << c.what;
    EXPECT_EQ(
        std::vector(history.end() - static_cast<std::ptrdiff_t>(captions.size()), history.end()),
        captions)
        << c.what;
    // This compares the full list, so a repaint from any other phase of the pass would fail it
    // too.
    EXPECT_EQ(surface.repaints, repaints) << c.what;
    // With no ships the tail holds just the two counts, so "N/A" must be there before them and
    // stay.
    if (c.fates.empty()) {
      EXPECT_EQ(surface.Caption(Label::lblShiptCnt), "N/A") << c.what;
    }
  }
}

}  // namespace
}  // namespace qel::test
