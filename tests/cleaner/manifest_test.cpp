// The deletion manifest: one line per record of deleted_objects.sds, in its order, at the right
// offsets in that file and in the input, with the reason and who in UTF-8.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "campaign_generator.h"
#include "cleaner_test_support.h"
#include "database_builder.h"

namespace qel::test {
namespace {

// Runs a clean into a temporary folder, reads the manifest back into structs and checks them
// against the bytes of deleted_objects.sds and of the input. One test does this over generated
// campaigns and follows the offsets from line to line. The other uses a hand-built AI character
// and its ship to pin down the exact wording, encoding and escaping of the text fields.
struct ManifestLine {
  std::int64_t deletedOffset = 0, inputOffset = 0, size = 0;
  std::string recordClass, reason, who;
};

// Splits on raw tabs and leaves escapes as written, so a tab inside a name reaches the caller as a
// backslash and a t. A number field that does not start with a number makes std::stoll throw,
// which fails the test.
std::vector<ManifestLine> ParseManifest(const std::string& text, std::string& header) {
  std::istringstream in(text);
  std::getline(in, header);
  std::vector<ManifestLine> lines;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    ManifestLine m;
    std::string number;
    std::getline(fields, number, '\t');
    m.deletedOffset = std::stoll(number);
    std::getline(fields, number, '\t');
    m.inputOffset = std::stoll(number);
    std::getline(fields, number, '\t');
    m.size = std::stoll(number);
    std::getline(fields, m.recordClass, '\t');
    std::getline(fields, m.reason, '\t');
    std::getline(fields, m.who, '\t');
    lines.push_back(m);
  }
  return lines;
}

TEST(Manifest, ListsEveryRecordOfDeletedObjectsAtItsOffsets) {
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    sds::GeneratorOptions options;
    options.seed = seed;
    options.players = 20;
    options.ai = 30;
    options.news = 5;
    options.missions = 2;
    options.orphanShips = 4;
    const std::string input = sds::GenerateCampaign(sds::ScaleToSize(options)).bytes;
    TempDir dir;
    RecordingSurface surface;
    surface.messageCheckValue = 1;
    TestCleaner cleaner;
    const Outputs written = FilterInto(cleaner, surface, dir.Path(), input);
    std::string header;
    const auto lines = ParseManifest(ReadWholeFile(dir.Path() / kManifestName), header);
    EXPECT_EQ(header, "deleted_offset\tinput_offset\tsize\tclass\treason\twho") << seed;
    // Running end of the records seen so far: sizes 100 and 50 demand offsets 0 and 100 and a
    // total of 150, so a gap, an overlap or a wrong order shows up.
    std::int64_t at = 0;
    for (const ManifestLine& m : lines) {
      const std::string where = "seed " + std::to_string(seed) + ", line at " + std::to_string(at);
      EXPECT_EQ(m.deletedOffset, at) << where;
      EXPECT_TRUE(written.deleted.compare(m.deletedOffset, m.size, input, m.inputOffset, m.size) ==
                  0)
          << where << ": the bytes there are not the input's at " << m.inputOffset;
      at += m.size;
    }
    EXPECT_EQ(at, static_cast<std::int64_t>(written.deleted.size()))
        << seed << ": the manifest does not cover deleted_objects.sds";
    // With no lines and an empty deleted file, the checks above would all pass without comparing
    // anything.
    EXPECT_FALSE(lines.empty());
  }
}

// Texts are UTF-8 with the backslash escapes, so every line stays one line of six fields.
TEST(Manifest, NamesAreUtf8AndEscaped) {
  // Retention 9 is under the limit of 14, so the character is dropped, and its ship goes with it
  // for want of an owner.
  const std::string input =
      sds::DatabaseBuilder()
          .Header()
          .Character({.id = 4, .retention = 9, .playerName = "Z\xE9ro\tthe\\\x80", .human = false})
          .Ship(4)
          .Bytes();
  TempDir dir;
  RecordingSurface surface;
  TestCleaner cleaner;
  FilterInto(cleaner, surface, dir.Path(), input);
  std::string header;
  const auto lines = ParseManifest(ReadWholeFile(dir.Path() / kManifestName), header);
  // Stops here on a wrong count, since the lines are indexed below.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].recordClass, "?AVtServCharacter@@");
  EXPECT_EQ(lines[0].reason, "AI character, retention value 9 < 14");
  // Byte E9 becomes C3 A9 and byte 80, the euro sign in Windows-1252, becomes E2 82 AC; the tab
  // turns into two characters and the backslash is doubled.
  EXPECT_EQ(lines[0].who, "Z\xC3\xA9ro\\tthe\\\\\xE2\x82\xAC");
  EXPECT_EQ(lines[1].reason, "ship whose owner id 4 was not kept");
  EXPECT_EQ(lines[1].who, "owner id 4");
}

}  // namespace
}  // namespace qel::test
