// qeldb report: output, messages and exit codes.
#include <gtest/gtest.h>

#include <sstream>

#include "database_builder.h"
#include "qeldb_runner.h"
#include "test_parser.h"

namespace qel::test {
namespace {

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
    EXPECT_EQ(r.err, c.err + "Try 'qeldb --help'.\n");
  }
}

TEST(QeldbReport, VersionAndHelp) {
  EXPECT_EQ(Qeldb({"--version"}).out, "qeldb 1.0.1\n");
  const QeldbResult help = Qeldb({"report", "--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("report FILE [--pane campaign|map|statistics|players]"),
            std::string::npos);
}

TEST(QeldbReport, PaneOptionMayStandAnywhereInEitherForm) {
  TempDir dir;
  const auto file = dir.Write("c.sds", sds::DatabaseBuilder().Header().Map(1, 1).Bytes()).string();
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"report", file, "--pane", "map"},
                                             {"report", "--pane=map", file},
                                             {"report", "--pane", "map", "--", file}}) {
    const QeldbResult r = Qeldb(args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "?AVtMetaMapDesc@@");
  }
}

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

}  // namespace
}  // namespace qel::test
