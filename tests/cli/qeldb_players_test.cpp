// qeldb players: the export written whole or not at all.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "database_builder.h"
#include "qeldb_runner.h"
#include "test_parser.h"

namespace qel::test {
namespace {

// Runs qeldb players and checks the export byte for byte, then checks that a failed run leaves its
// target unchanged. The first test compares a whole tab-separated file with literal text. The
// second takes a table of runs that must fail through both formats, comparing exit code, messages
// and the target's bytes before and after, and ends with command lines refused as wrong usage.
TEST(QeldbPlayers, WritesTheExportExactly) {
  TempDir dir;
  // The second character's empty account and address must leave empty columns with their tabs, so
  // its row starts with a tab. A curPrestige of 0x80000000 is expected as 0 in the export.
  const auto file = dir.Write("c.sds", sds::DatabaseBuilder()
                                           .Header()
                                           .Character({.ships = {{"Kite", "Wing"}},
                                                       .playerName = "Ann",
                                                       .glicko = 1500,
                                                       .curPrestige = 0x80000000u,
                                                       .account = "ann",
                                                       .ip = "10.1.1.1"})
                                           .Character({.playerName = "Bo", .account = "", .ip = ""})
                                           .Bytes())
                        .string();
  const auto path = dir.Path() / "out.xls";
  const QeldbResult r = Qeldb({"players", file, "--out", path.string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadWholeFile(path),
            "account_name\tcur_prestige\tglicko\tip\tlife_prestige\tnum_accounts\tplayer_name\t"
            "race\tship1_name\tship1_type\tship2_name\tship2_type\tship3_name\tship3_type\t"
            "ship_cnt\r\n"
            "ann\t0\t1500\t10.1.1.1\t0\t1\tAnn\tDraketh\tWing\tKite\t\t\t\t\t1\r\n"
            "\t0\t0\t\t0\t1\tBo\tSolvane\tShip\tFighter\t\t\t\t\t1\r\n");
}

TEST(QeldbPlayers, FailuresLeaveThePathAsItWas) {
  TempDir dir;
  // A header without characters is enough, since no run in this test gets as far as a finished
  // export.
  const std::string db = sds::HeaderBytes({});
  const auto file = dir.Write("c.sds", db).string();
  // The file ends at byte 100, inside the header. The expected message names byte 98, where only 2
  // bytes are left.
  const auto cut = dir.Write("cut.sds", db.substr(0, 100)).string();
  const auto old = dir.Write("old.xls", "old export").string();
  // target is the file whose bytes must survive the run, or empty when there is none to compare.
  // The input is named once more through a "." folder, so a plain comparison of the path texts
  // would not recognise it.
  struct Case {
    std::vector<std::string> args;
    std::string err;
    std::string target;
  } const cases[] = {
      {{"players", file, "--out", file},
       file + ": is the input file itself; it is never written over",
       file},
      {{"players", file, "--out", (dir.Path() / "." / "c.sds").string()},
       (dir.Path() / "." / "c.sds").string() +
           ": is the input file itself; it is never written over",
       file},
      {{"players", cut, "--out", old},
       cut + ": byte 98: the file is too short for its campaign header",
       old},
      {{"players", file, "--out", (dir.Path() / "no" / "x.xls").string()},
       (dir.Path() / "no").string() +
           ": the output folder cannot be used: No such file or directory; create it first",
       ""},
      // A folder's name, spelt with a trailing separator: nothing is made in it.
      {{"players", file, "--out", dir.Path().string() + "/"},
       dir.Path().string() + "/: cannot replace the file: " + std::strerror(EISDIR),
       ""},
  };
  // The workbook meets every target as the tab-separated file does.
  for (const char* format : {"tsv", "xlsx"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(format);
      // A copy, because the table's arguments serve both formats.
      std::vector<std::string> args = c.args;
      args.insert(args.end(), {"--format", format});
      // Read before the run, since in some cases the target is the input database itself.
      const std::string before = c.target.empty() ? "" : ReadWholeFile(c.target);
      const QeldbResult r = Qeldb(args);
      EXPECT_EQ(r.code, 1) << c.err;
      EXPECT_EQ(r.out, "");
      // The message must be all of standard error, so a second line fails as well.
      EXPECT_EQ(r.err, c.err + "\n");
      if (!c.target.empty()) {
        EXPECT_EQ(ReadWholeFile(c.target), before);
      }
    }
  }
  // Wrong usage ends with exit code 2, unlike the failures above with 1, and its message carries
  // the program's name and a hint at --help.
  const struct {
    std::vector<std::string> args;
    std::string problem;
  } usage[] = {
      {{"players", file}, "players needs --out PATH"},
      {{"players", "--out", "x.xls"}, "players needs exactly one FILE"},
      {{"players", file, "--out", "x.xls", "--format", "csv"},
       "--format takes tsv or xlsx, not 'csv'"},
      {{"players", file, "--out", "-", "--format", "xlsx"},
       "a workbook cannot go to standard output: give --out a file"},
  };
  for (const auto& u : usage) {
    const QeldbResult r = Qeldb(u.args);
    EXPECT_EQ(r.code, 2) << u.problem;
    EXPECT_EQ(r.err, "qeldb: " + u.problem + "\nTry 'qeldb --help'.\n");
  }
}

}  // namespace
}  // namespace qel::test
