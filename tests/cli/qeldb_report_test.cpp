// qeldb report: output, messages and exit codes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app_revision.h"
#include "database_builder.h"
#include "qeldb_runner.h"
#include "test_parser.h"

namespace qel::test {
namespace {

// None of the named files is created, so these command lines must be refused before the program
// tries to open one. A usage error exits 2, while a failure over the file itself exits 1, as the
// test of failures below expects.
TEST(QeldbReport, UsageErrorsExitTwoWithAMessage) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } const cases[] = {
      {{}, "qeldb: no command given\n"},
      {{"frobnicate", "a.sds"}, "qeldb: unknown command 'frobnicate'\n"},
      {{"report"}, "qeldb: report needs exactly one FILE\n"},
      {{"report", "a.sds", "b.sds"}, "qeldb: report needs exactly one FILE\n"},
      {{"report", "a.sds", "--pane", "ships"},
       "qeldb: --pane takes campaign, map, statistics or players, not 'ships'\n"},
      {{"report", "a.sds", "--pane"}, "qeldb: option '--pane' needs a value\n"},
      {{"report", "a.sds", "--out", "x"}, "qeldb: unknown option '--out' for 'report'\n"},
      {{"report", "-x", "a.sds"}, "qeldb: unknown option '-x'\n"},
  };
  for (const auto& c : cases) {
    const QeldbResult r = Qeldb(c.args);
    EXPECT_EQ(r.code, 2) << c.err;
    EXPECT_EQ(r.out, "");
    // The hint line is the same for every usage error, so the table holds only the first line.
    // Comparing the whole text also catches a second message.
    EXPECT_EQ(r.err, c.err + "Try 'qeldb --help'.\n");
  }
}

// Asking for help wins over the command's own needs: "report --help" has no FILE and x.sds is
// never created, yet both exit 0 with nothing on standard error.
TEST(QeldbReport, VersionAndHelp) {
  // The revision is there when the build was made from a checkout.
  const std::string revision = *kRevision ? std::string(" (git ") + kRevision + ")" : "";
  // Each row: the arguments, and what standard output begins with.
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"--version"}, "qeldb 1.0.1" + revision + "\n"},
      {{"-V"}, "qeldb 1.0.1" + revision + "\n"},  // short for --version
      {{"report", "--help"}, "Usage: qeldb COMMAND FILE [OPTIONS]\n"},
      {{"-h"}, "Usage: qeldb COMMAND FILE [OPTIONS]\n"},  // short for --help, anywhere
      {{"players", "x.sds", "-h"}, "Usage: qeldb COMMAND FILE [OPTIONS]\n"},
  };
  for (const auto& c : cases) {
    const QeldbResult r = Qeldb(c.args);
    EXPECT_EQ(r.code, 0) << c.out;
    // Only the beginning is compared, because the help text goes on after its usage line.
    EXPECT_EQ(r.out.substr(0, c.out.size()), c.out);
    EXPECT_EQ(r.err, "");
  }
  EXPECT_NE(Qeldb({"-h"}).out.find("report FILE [--pane campaign|map|statistics|players]"),
            std::string::npos);
  EXPECT_EQ(Qeldb({"-h"}).out, Qeldb({"--help"}).out);
}

// The pane name may follow as a separate argument or after an equals sign, before or after FILE.
// In the last row "--" ends the options, so what follows is taken as FILE.
TEST(QeldbReport, PaneOptionMayStandAnywhereInEitherForm) {
  TempDir dir;
  const auto file = dir.Write("c.sds", sds::DatabaseBuilder().Header().Map(1, 1).Bytes()).string();
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"report", file, "--pane", "map"},
                                             {"report", "--pane=map", file},
                                             {"report", "--pane", "map", "--", file}}) {
    const QeldbResult r = Qeldb(args);
    EXPECT_EQ(r.code, 0) << r.err;
    // A single pane is printed bare, with no heading and no newline added at its end.
    EXPECT_EQ(r.out, "?AVtMetaMapDesc@@");
  }
}

// The file is a header with no map records. That is not an error: the map pane keeps its
// placeholder text, which the full report also shows under its Map Info heading.
TEST(QeldbReport, PaneNeverWrittenHoldsText1) {
  TempDir dir;
  const auto file = dir.Write("c.sds", sds::HeaderBytes({})).string();
  const QeldbResult r = Qeldb({"report", file, "--pane", "map"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "Text1");
}

TEST(QeldbReport, WithoutPanePrintsTheFourTabsForReading) {
  TempDir dir;
  sds::HeaderSpec h;
  h.leadText = "Lead";
  const auto file =
      dir.Write("c.sds", sds::DatabaseBuilder().Header(h).Character({.account = "acc"}).Bytes())
          .string();
  const QeldbResult r = Qeldb({"report", file});
  EXPECT_EQ(r.code, 0);
  // Searching backwards from position 0 can match only there, so this tests what the output begins
  // with.
  EXPECT_EQ(r.out.rfind("== Campaign Info ==\nLead\nCampaign Name: Frontier Wars\n", 0), 0u);
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
  const auto players = r.out.find("\n== Player Info ==\nPlayer Name: Player\nAccount Name: acc\n");
  const auto map = r.out.find("\n== Map Info ==\nText1\n");
  const auto statistics = r.out.find("\n== Statistics ==\nCharacter objects: 1\n");
  EXPECT_NE(players, std::string::npos);
  EXPECT_LT(players, map);
  EXPECT_LT(map, statistics);
}

TEST(QeldbReport, FailuresExitOneWithOneLineAndNoOutput) {
  TempDir dir;
  const std::string missing = (dir.Path() / "none.sds").string();
  // The frame declares a size of 0, which would leave the walk at the same place for ever. It
  // starts right after the default header, hence byte 195 in the message; a change in that
  // header's length moves the number.
  const std::string zeroSize =
      dir.Write("z.sds", sds::HeaderBytes({}) + sds::RawFrame(0, 11, sds::kShipTag, "")).string();
  struct Case {
    std::string file;
    std::string err;
  } const cases[] = {
      {missing, missing + ": cannot open the file: No such file or directory\n"},
      {"x", "Error: Parse engire not intialized\n"},
      {zeroSize, zeroSize + ": byte 195: record size is 0; the walk cannot go on\n"},
  };
  for (const auto& c : cases) {
    const QeldbResult r = Qeldb({"report", c.file, "--pane", "statistics"});
    EXPECT_EQ(r.code, 1) << c.file;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(QeldbReport, MessageBoxesAndWarningsAreLinesOnStandardError) {
  TempDir dir;
  // The length 17 fits the tag's 17 characters, so only the tag's text is wrong. The 1 by 2 map
  // description calls for two map-hex records; one good and this one give "1 of 2". The pass still
  // exits 0.
  const std::string mismatch = std::string(8, '\0') + sds::Le32(17) + ".?AVtMetaMaphex@@";
  const auto file = dir.Write("m.sds", sds::HeaderBytes({}) + sds::MapDescRecord(1, 2) +
                                           sds::MapHexRecord() + mismatch)
                        .string();
  const QeldbResult r = Qeldb({"report", file, "--pane", "statistics"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "Error reading in ParseMapHex\n" + file +
                       ": byte 195: warning: 1 of 2 map-hex records of the map description do not "
                       "carry the map-hex tag\n");
}

// The limit is exclusive: of the AI retentions 13, 0, 14, 13 and 40, the values 0, 13 and 13 are
// under 14, so three are dropped and 14 stays. The human's 5 appears nowhere.
TEST(QeldbReport, RetentionAtAGlanceFollowsThePanes) {
  const auto ai = [](std::uint32_t retention) {
    return sds::CharacterSpec{.retention = retention, .human = false};
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::string lines;  // after the statistics pane
    const char* json;
  } const cases[] = {
      {"AI characters on both sides of 14; a human's retention does not count",
       sds::DatabaseBuilder()
           .Header()
           .Character(ai(13))
           .Character(ai(0))
           .Character({.retention = 5})
           .Character(ai(14))
           .Character(ai(13))
           .Character(ai(40))
           .Bytes(),
       "== AI Character Retention ==\n"
       "Retention 0: 1\nRetention 13: 2\nRetention 14: 1\nRetention 40: 1\n"
       "Dropped by the filter pass (retention under 14): 3\n",
       R"({"by_value": [{"retention": 0, "ai_characters": 1}, {"retention": 13, "ai_characters": 2},
                       {"retention": 14, "ai_characters": 1}, {"retention": 40, "ai_characters": 1}],
           "drop_below": 14, "dropped_by_filter_pass": 3})"},
      {"no AI characters", sds::DatabaseBuilder().Header().Character({.retention = 1}).Bytes(),
       "== AI Character Retention ==\nDropped by the filter pass (retention under 14): 0\n",
       R"({"by_value": [], "drop_below": 14, "dropped_by_filter_pass": 0})"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto file = dir.Write("c.sds", c.bytes).string();
    const QeldbResult plain = Qeldb({"report", file});
    EXPECT_EQ(plain.code, 0) << plain.err;
    const std::size_t statistics = plain.out.find("\n== Statistics ==\n");
    ASSERT_NE(statistics, std::string::npos) << plain.out;
    // The first blank line after the heading ends the statistics pane. Skipping its two newlines
    // leaves the retention section, which must match to the last byte, so anything printed after
    // it fails here.
    const std::size_t after = plain.out.find("\n\n", statistics + 1);
    ASSERT_NE(after, std::string::npos) << c.what << ": nothing after the statistics";
    EXPECT_EQ(plain.out.substr(after + 2), c.lines) << c.what;
    const QeldbResult json = Qeldb({"report", file, "--json"});
    // Comparing parsed values ignores spacing and key order, but the by_value rows must still come
    // in ascending retention. Without AI characters the array is present and empty.
    EXPECT_EQ(nlohmann::json::parse(json.out)["retention"], nlohmann::json::parse(c.json))
        << c.what << ":\n"
        << json.out;
  }
}

}  // namespace
}  // namespace qel::test
