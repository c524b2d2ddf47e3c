// Odd and damaged databases through every command: exit code, message, outputs, input unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "bad_input_texts.h"
#include "database_builder.h"
#include "qeldb_runner.h"
#include "test_parser.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;

// What one command must do: its exit code and its standard error, where "@" stands for the
// input's path.
struct Expect {
  int code;
  // Compared whole in RunAll, so an empty string demands a silent standard error, and one warning
  // too many fails the case.
  std::string err;
};

// Puts the path in place of each "@" until none is left. The search starts again at the beginning
// after each replacement, so the path must hold no "@" itself, and an expected text cannot quote a
// record tag that ends in "@@", since those would be replaced too.
std::string Fill(std::string text, const std::string& path) {
  for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, path);
  return text;
}

// Each command has its own expectation because the same bytes can stop one and pass another: a
// record size of 0 ends report and players with code 1, while filter, inventory and diff finish
// with 0. The rows of the table are filled in field order, so reordering the fields means
// reordering every row.
struct BadInput {
  const char* what;
  std::string bytes;
  Expect report, filter, players;
  // inventory, and diff with the file as OLD or NEW: framed as the filter pass frames it, as the
  // full parse frames it where the filter pass would refuse it; no boxes.
  Expect looking;
};

// Runs the three commands on the bytes; a failure leaves the old outputs and the input as they
// were, a success replaces the outputs.
void RunAll(const BadInput& c, const std::string& path, const fs::path& out) {
  const std::string before = c.bytes;
  const QeldbResult report = Qeldb({"report", path, "--pane", "statistics"});
  EXPECT_EQ(report.code, c.report.code) << c.what;
  EXPECT_EQ(report.err, Fill(c.report.err, path)) << c.what;
  // A refused input must not leave part of a report on standard output. On success the text itself
  // is not checked here, only the code and the messages.
  if (report.code != 0) {
    EXPECT_EQ(report.out, "") << c.what;
  }

  const auto dbout = out / "dbout.sds";
  const auto deleted = out / "deleted_objects.sds";
  const auto exported = out / "players.xls";
  // The old texts make it possible to tell a replaced output from one left alone. The first pair
  // fixes the element type, which the two braced pairs after it rely on.
  for (const auto& [file, text] :
       {std::pair{dbout, "old dbout"}, {deleted, "old deleted"}, {exported, "old export"}}) {
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // the next command starts.
    std::ofstream(file, std::ios::binary) << text;
  }
  const QeldbResult filter = Qeldb({"filter", path, "--out", out.string(), "--quiet"});
  EXPECT_EQ(filter.code, c.filter.code) << c.what;
  EXPECT_EQ(filter.err, Fill(c.filter.err, path)) << c.what;
  if (filter.code != 0) {
    EXPECT_EQ(filter.out, "") << c.what;
    EXPECT_EQ(ReadWholeFile(dbout), "old dbout") << c.what;
    EXPECT_EQ(ReadWholeFile(deleted), "old deleted") << c.what;
  } else {
    // The pass shares the input's bytes out between two files, so the sizes must add up to the
    // input's. A deleted_objects.sds left over from before would show as well, because its "old
    // deleted" adds 11 bytes. Only sizes are compared, not contents.
    EXPECT_EQ(ReadWholeFile(dbout).size() + ReadWholeFile(deleted).size(), c.bytes.size())
        << c.what;
  }
  const QeldbResult players = Qeldb({"players", path, "--out", exported.string()});
  EXPECT_EQ(players.code, c.players.code) << c.what;
  EXPECT_EQ(players.err, Fill(c.players.err, path)) << c.what;
  if (players.code != 0) {
    EXPECT_EQ(ReadWholeFile(exported), "old export") << c.what;
  }
  const QeldbResult inventory = Qeldb({"inventory", path});
  EXPECT_EQ(inventory.code, c.looking.code) << c.what;
  EXPECT_EQ(inventory.err, Fill(c.looking.err, path)) << c.what;
  const std::string good = (out / "good.sds").string();
  // A header without records gives diff nothing to complain about, so standard error depends on
  // the odd file alone, and one expectation serves for both orders of the arguments.
  std::ofstream(good, std::ios::binary) << sds::HeaderBytes({});
  for (const auto& args : {std::vector<std::string>{"diff", path, good},
                           std::vector<std::string>{"diff", good, path}}) {
    const QeldbResult diff = Qeldb(args);
    // args[1] is the file given as OLD, so the label tells which of the two orders failed.
    EXPECT_EQ(diff.code, c.looking.code) << c.what << ": " << args[1];
    EXPECT_EQ(diff.err, Fill(c.looking.err, path)) << c.what << ": " << args[1];
  }
  // Has to go before the entries are counted, or the count would be one too high.
  fs::remove(good);
  // Checked once after all the commands, so a write to the input by any of them shows here, though
  // not which one did it.
  EXPECT_EQ(ReadWholeFile(path), before) << c.what;
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out)) ++entries;
  // The three files made before, and the manifest of a pass that went through.
  EXPECT_EQ(entries, filter.code == 0 ? 4u : 3u) << c.what << ": no temporary file is left behind";
}

TEST(BadInputs, EveryCommandAnswersAsOddInputSays) {
  const std::string tooShort = ": the file is too short for its campaign header\n";
  const std::string ship = sds::ShipRecord(1);
  // The length 17 is the exact size of the tag text after it, so the tag can be read whole and the
  // mismatch lies in its letters, not in a broken frame.
  const std::string mismatch = std::string(8, '\0') + sds::Le32(17) + ".?AVtMetaMaphex@@";
  sds::HeaderSpec topBit;
  // Only the top bit is set. The row that uses this expects exit code 0 and no warning from every
  // command, unlike the mission count below, which is refused.
  topBit.turnsPassed = 0x80000000u;
  sds::HeaderSpec lead0;
  lead0.leadLength = 0;
  sds::HeaderSpec missions;
  missions.missionCount = 40000;
  // Offsets are built from kH, the header in front of the records. A raw frame takes 12 bytes
  // before its tag, so the walk resumes at +23 after the 11-byte ship tag (12 + 11) and at +28
  // after an empty tag and 16 filler bytes (12 + 16): in both cases where the ship record begins.
  // The header cut by one byte is reported 4 bytes before its full size, at the start of the field
  // that no longer fits, not at the cut.
  const BadInput cases[] = {
      {"an empty file",
       "",
       {1, "@: byte 20" + tooShort},
       {1, "@: byte 20" + tooShort},
       {1, "@: byte 20" + tooShort},
       {1, "@: byte 20" + tooShort}},
      {"one byte",
       "x",
       {1, "@: byte 20" + tooShort},
       {1, "@: byte 20" + tooShort},
       {1, "@: byte 20" + tooShort},
       {1, "@: byte 20" + tooShort}},
      {"a good header cut by one byte",
       kH.substr(0, kH.size() - 1),
       {1, "@: byte " + std::to_string(kH.size() - 4) + tooShort},
       {1, "@: byte " + std::to_string(kH.size() - 4) + tooShort},
       {1, "@: byte " + std::to_string(kH.size() - 4) + tooShort},
       {1, "@: byte " + std::to_string(kH.size() - 4) + tooShort}},
      {"a mission count over 32767",
       sds::HeaderBytes(missions),
       {1, "@: byte 94: mission count 40000 is over 32767\n"},
       {1, "@: byte 94: mission count 40000 is over 32767\n"},
       {1, "@: byte 94: mission count 40000 is over 32767\n"},
       {1, "@: byte 94: mission count 40000 is over 32767\n"}},
      {"a lead text length of 0",
       sds::HeaderBytes(lead0),
       {1, "@: byte 20: lead text length is 0\n"},
       {1, "@: byte 20: lead text length is 0\n"},
       {1, "@: byte 20: lead text length is 0\n"},
       {1, "@: byte 20: lead text length is 0\n"}},
      {"a shown value with its top bit set reads as 0",
       sds::HeaderBytes(topBit),
       {0, ""},
       {0, Closing(0, 0)},
       {0, ""},
       {0, ""}},
      // The filter pass takes it as 8 bytes: the next 4 (the ship's first) read as a tag length
      // of 1, an empty tag, kept among the others; then the ship.
      {"a record size of 0",
       kH + sds::Le32(1) + sds::Le32(0) + ship,
       {1, "@: byte " + kHAt + ": record size is 0; the walk cannot go on\n"},
       {0, "Error in FilterNextObject function\n" + Closing(1, 1)},
       {1, "@: byte " + kHAt + ": record size is 0; the walk cannot go on\n"},
       {0, ""}},
      {"a record size over 32767",
       kH + sds::RawFrame(40000, 11, sds::kShipTag, "") + ship,
       {0, "@: byte " + kHAt +
               ": warning: record size 40000 is over 32767; the walk resumes at byte " +
               std::to_string(kH.size() + 23) + "\n"},
       {1,
        "@: byte " + kHAt + ": record size 40000 is over 32767; the record cannot be classified\n"},
       {0, "@: byte " + kHAt +
               ": warning: record size 40000 is over 32767; the walk resumes at byte " +
               std::to_string(kH.size() + 23) + "\n"},
       {0, "@: byte " + kHAt +
               ": warning: record size 40000 is over 32767; the walk resumes at byte " +
               std::to_string(kH.size() + 23) + "\n"}},
      {"a tag length of 0",
       kH + sds::RawFrame(20, 0, "", std::string(16, 'x')) + ship,
       {0, "@: byte " + kHAt + ": warning: tag length is 0; the walk resumes at byte " +
               std::to_string(kH.size() + 28) + "\n"},
       {1, "@: byte " + kHAt + ": tag length is 0; the record cannot be classified\n"},
       {0, "@: byte " + kHAt + ": warning: tag length is 0; the walk resumes at byte " +
               std::to_string(kH.size() + 28) + "\n"},
       {0, "@: byte " + kHAt + ": warning: tag length is 0; the walk resumes at byte " +
               std::to_string(kH.size() + 28) + "\n"}},
      {"a tag length over 32767",
       kH + sds::RawFrame(20, 40000, "", std::string(16, 'x')) + ship,
       {0, "@: byte " + kHAt +
               ": warning: tag length 40000 is over 32767; the walk resumes at byte " +
               std::to_string(kH.size() + 28) + "\n"},
       {1,
        "@: byte " + kHAt + ": tag length 40000 is over 32767; the record cannot be classified\n"},
       {0, "@: byte " + kHAt +
               ": warning: tag length 40000 is over 32767; the walk resumes at byte " +
               std::to_string(kH.size() + 28) + "\n"},
       {0, "@: byte " + kHAt +
               ": warning: tag length 40000 is over 32767; the walk resumes at byte " +
               std::to_string(kH.size() + 28) + "\n"}},
      {"a map of 200 x 200",
       kH + sds::MapDescRecord(200, 200) + sds::MapHexRecord(),
       {0, ""},
       {0, Closing(2, 0)},
       {0, ""},
       {0, ""}},
      {"a map-hex tag mismatch",
       kH + sds::MapDescRecord(1, 2) + sds::MapHexRecord() + mismatch,
       {0, "Error reading in ParseMapHex\n@: byte " + kHAt +
               ": warning: 1 of 2 map-hex records of the map description do not carry the map-hex "
               "tag\n"},
       {0, "Error reading in ParseMapHex\n@: byte " + kHAt +
               ": warning: 1 of 2 map-hex records of the map description do not carry the map-hex "
               "tag\n" +
               Closing(1, 0)},
       {0, "Error reading in ParseMapHex\n@: byte " + kHAt +
               ": warning: 1 of 2 map-hex records of the map description do not carry the map-hex "
               "tag\n"},
       {0, "@: byte " + kHAt +
               ": warning: 1 of 2 map-hex records of the map description do not carry the map-hex "
               "tag\n"}},
      {"a last record reaching past the end",
       kH + ship.substr(0, 100),
       {0, "@: byte " + kHAt + ": warning: the record reaches past the end of the file (" +
               std::to_string(kH.size() + 100) + " bytes); the missing bytes read as zero\n"},
       {1, "@: byte " + kHAt + ": the record reaches past the end of the file (" +
               std::to_string(kH.size() + 100) +
               " bytes); nothing is written that is not in the input\n"},
       {0, "@: byte " + kHAt + ": warning: the record reaches past the end of the file (" +
               std::to_string(kH.size() + 100) + " bytes); the missing bytes read as zero\n"},
       {0, "@: byte " + kHAt + ": warning: the record reaches past the end of the file (" +
               std::to_string(kH.size() + 100) + " bytes); the missing bytes read as zero\n"}},
      {"a character with ship count 0",
       kH + sds::CharacterRecord({.id = 3, .ships = {}, .shipCount = 0}) + sds::ShipRecord(3),
       {0, ""},
       {0, Closing(2, 0)},
       {0, ""},
       {0, ""}},
  };
  // Each case gets a fresh folder, so neither outputs nor leftovers of one case can reach the
  // next.
  for (const auto& c : cases) {
    TempDir dir;
    const auto path = dir.Write("campaign.sds", c.bytes).string();
    // The outputs have a folder apart from the input, so that RunAll can count its entries without
    // campaign.sds among them.
    fs::create_directory(dir.Path() / "out");
    RunAll(c, path, dir.Path() / "out");
  }
}

// Cuts one header at every length short of the whole and runs report and filter on each piece.
// Both must exit with 1 and name the byte of a field, and the bounds below keep that byte near the
// cut without listing the layout of the header.
TEST(BadInputs, AHeaderCutShortAtAnyByteFailsOnTheFieldThatDoesNotFit) {
  sds::HeaderSpec h;
  // The texts and lists are filled in so that cuts also fall inside them and not only between
  // fixed fields.
  h.description = "desc";
  h.missions = {"one", "two"};
  h.races = {1, 2};
  h.campaignNameRepeated = "again";
  h.serverVersion = "7.0";
  h.serverVersionRepeated = "7.1";
  const std::string header = sds::HeaderBytes(h);
  TempDir dir;
  // Shared by both commands and all cuts: filter may not name an earlier byte than report did for
  // the same cut, nor report an earlier one than filter did for the cut before.
  std::size_t lastAt = 0;
  for (std::size_t cut = 0; cut < header.size(); ++cut) {
    const auto path = dir.Write("cut.sds", header.substr(0, cut)).string();
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"report", path}, {"filter", path, "--out", dir.Path().string(), "--quiet"}}) {
      const QeldbResult r = Qeldb(args);
      ASSERT_EQ(r.code, 1) << args[0] << " cut at " << cut;
      EXPECT_EQ(r.out, "");
      const std::string prefix = path + ": byte ";
      // Searching backwards from position 0 finds the prefix only at the very start of the
      // message. It must be an ASSERT, because the number is read from just behind the prefix.
      ASSERT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
      // The field named is the first that does not fit: it moves forward with the cut, lies
      // within the longest field (36 bytes) before it and the longest gap (17 bytes) after it.
      const std::size_t at = std::stoul(r.err.substr(prefix.size()));
      // Any cut below 20 is reported at byte 20, as for the empty file, hence the lower limit of
      // 20. With a cut of 0 the bound is 20 + 17 = 37, and the named byte 20 lies within it.
      EXPECT_LE(at, std::max<std::size_t>(cut, 20) + 17) << args[0] << " cut at " << cut;
      EXPECT_GT(at + 36, cut) << args[0] << " cut at " << cut;
      EXPECT_GE(at, lastAt) << args[0] << " cut at " << cut;
      lastAt = at;
      EXPECT_NE(r.err.find(": the file is too short for its campaign header\n"), std::string::npos);
    }
    // The input's folder is also the output folder here and serves every cut, so an output written
    // for any cut would be found.
    EXPECT_FALSE(fs::exists(dir.Path() / "dbout.sds"));
  }
}

}  // namespace
}  // namespace qel::test
