// qeldb filter: standard output, messages, output folder and exit codes.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "database_builder.h"
#include "progress_text.h"
#include "qeldb_runner.h"
#include "terminal_surface.h"
#include "test_parser.h"

namespace qel::test {
namespace {

// Comes out even under --quiet, so the tests of both modes share this text.
const std::string kClosing =
    "Saved to dbout.sds.  You must now manually deduct the deleted objects from the object "
    "count, rename the file and place it in the autosave folder then start up the server.\n";

// A human with one ship, a news story and an orphan ship.
std::string SmallCampaign() {
  return sds::DatabaseBuilder()
      .Header()
      .Character({.id = 7, .account = "a"})
      .Ship(7)
      .Record(sds::kNewsTag, "news")
      .Ship(99)
      .Bytes();
}

TEST(QeldbFilter, PrintsStatisticsThenTheWindowsCounters) {
  TempDir dir;
  const auto file = dir.Write("c.sds", SmallCampaign()).string();
  const std::string length = std::to_string(SmallCampaign().size());
  const QeldbResult r = Qeldb({"filter", file, "--out", dir.Path().string()});
  EXPECT_EQ(r.code, 0) << r.err;
  // The news story alone makes REMOVED 1 and Deleted Char Count 1, though no character is dropped;
  // with the orphan ship the Deleted Object Count is 2. Ship Objects counts both ships, kept or
  // not, and the file position is the full length of the input.
  EXPECT_EQ(r.out,
            "Campaign objects (not accurate): 1\nHuman Character Objects: 1\nAI Character "
            "Objects: 0\nShip Objects: 2\nOther (Auction etc.. ): 0\n\nREMOVED: 1\n"
            "Deleted Object Count: 2\nDeleted Char Count: 1\nDeleted Ship Count: 1\n"
            "Ship Count: 2 of 2\nFile Position in bytes: " +
                length + "\n");
  EXPECT_EQ(r.err,
            "Starting Clean.  Please wait for next message box...\n"
            "1 Objects removed.  Removing ships next...\n"
            "Ship removal complete.  Saving to file...\n" +
                kClosing + "Verified: 2 records kept, 2 dropped\n");
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "dbout.sds"));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "deleted_objects.sds"));
}

TEST(QeldbFilter, QuietKeepsOnlyTheClosingMessageAndPaneGivesOnlyTheStatistics) {
  TempDir dir;
  const auto file = dir.Write("c.sds", sds::HeaderBytes({})).string();
  // Puts --quiet before the file and joins --out to its value with an equals sign, so these forms
  // are covered too.
  const QeldbResult r =
      Qeldb({"filter", "--quiet", file, "--out=" + dir.Path().string(), "--pane", "statistics"});
  EXPECT_EQ(r.code, 0);
  // The pane alone is printed with CR LF between its lines and no newline at its end, unlike the
  // full report, which uses plain newlines.
  EXPECT_EQ(r.out,
            "Campaign objects (not accurate): 1\r\nHuman Character Objects: 0\r\nAI Character "
            "Objects: 0\r\nShip Objects: 0\r\nOther (Auction etc.. ): 0\r\n\r\nREMOVED: 0");
  // The header is not a record, so a file with nothing else verifies as 0 kept.
  EXPECT_EQ(r.err, kClosing + "Verified: 0 records kept, 0 dropped\n");
}

TEST(QeldbFilter, LabelsThePassNeverWroteShowNA) {
  TempDir dir;
  // A header with no records after it leaves both captions unset, and the report must print N/A
  // rather than an empty value.
  const auto file = dir.Write("c.sds", sds::HeaderBytes({})).string();
  const QeldbResult r = Qeldb({"filter", file, "--out", dir.Path().string(), "--quiet"});
  EXPECT_NE(r.out.find("\nShip Count: N/A\nFile Position in bytes: N/A\n"), std::string::npos);
}

TEST(QeldbFilter, FailuresExitOneWriteNothingAndLeaveTheInput) {
  TempDir dir;
  const std::string good = SmallCampaign();
  // 40000 is above the limit of 32767, and the frame starts right behind the header, whose length
  // for HeaderBytes({}) is the 195 written out below. A change to that header moves the number.
  const std::string badFrame = sds::HeaderBytes({}) + sds::RawFrame(40000, 11, sds::kShipTag, "");
  const auto goodFile = dir.Write("good.sds", good).string();
  const auto badFile = dir.Write("bad.sds", badFrame).string();
  const std::string missingFolder = (dir.Path() / "nowhere").string();
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } const cases[] = {
      {{"filter", goodFile, "--out", missingFolder},
       missingFolder +
           ": the output folder cannot be used: No such file or directory (create the folder "
           "first)\n"},
      {{"filter", goodFile, "--out", goodFile},
       goodFile + ": the output folder cannot be used: Not a directory\n"},
      {{"filter", badFile, "--out", dir.Path().string(), "--quiet"},
       badFile + ": byte 195: record size 40000 is over 32767; the record cannot be classified\n"},
      {{"filter", (dir.Path() / "none.sds").string(), "--out", dir.Path().string()},
       (dir.Path() / "none.sds").string() + ": cannot open the file: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    const QeldbResult r = Qeldb(c.args);
    EXPECT_EQ(r.code, 1) << c.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    // The folder is shared by the cases and checked after each, so the failure shows at the case
    // that left a file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "dbout.sds")) << c.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "deleted_objects.sds")) << c.err;
  }
  // Both inputs lie in the folder that two of the cases give to --out, so they are compared byte
  // for byte at the end.
  EXPECT_EQ(ReadWholeFile(goodFile), good);
  EXPECT_EQ(ReadWholeFile(badFile), badFrame);
}

TEST(QeldbFilter, UsageErrors) {
  // Code 2 stands for a wrong command line, 1 for a run that failed. No a.sds is made here, so
  // getting 2 also shows that the options are checked before the file is opened.
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"filter"},
                                             {"filter", "a.sds", "--pane", "map"},
                                             {"filter", "a.sds", "--quiet=1"},
                                             {"filter", "a.sds", "--out"}}) {
    const QeldbResult r = Qeldb(args);
    EXPECT_EQ(r.code, 2) << args.back();
    EXPECT_EQ(r.out, "");
  }
}

TEST(QeldbFilter, DryRunListAndJsonTakeOnlyTheOptionsTheyGoWith) {
  // Adding --json does not stand in for --dry-run: --list is refused with the same message. An
  // option that filter takes can still be unknown to report or players.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } const cases[] = {
      {{"filter", "a.sds", "--list"}, "--list needs --dry-run"},
      {{"filter", "a.sds", "--list", "--json"}, "--list needs --dry-run"},
      {{"filter", "a.sds", "--dry-run", "--pane", "statistics"},
       "--pane and --dry-run exclude each other"},
      {{"filter", "a.sds", "--json", "--pane=statistics"}, "--json and --pane exclude each other"},
      {{"report", "a.sds", "--pane", "players", "--json"}, "--json and --pane exclude each other"},
      {{"filter", "a.sds", "--dry-run=yes"}, "option '--dry-run' takes no value"},
      {{"report", "a.sds", "--dry-run"}, "unknown option '--dry-run' for 'report'"},
      {{"report", "a.sds", "--list"}, "unknown option '--list' for 'report'"},
      {{"players", "a.sds", "--out", "p.xls", "--json"}, "unknown option '--json' for 'players'"},
  };
  for (const auto& c : cases) {
    const QeldbResult r = Qeldb(c.args);
    EXPECT_EQ(r.code, 2) << c.err;
    EXPECT_EQ(r.out, "") << c.err;
    // The whole text is compared, so a wrong command line gives one message and the hint, nothing
    // more.
    EXPECT_EQ(r.err, "qeldb: " + c.err + "\nTry 'qeldb --help'.\n");
  }
}

TEST(TerminalSurface, ProgressLineOnlyWhenAskedAndClearedBeforeMessages) {
  std::ostringstream quiet, live;
  {
    // The inner block ends the surface before its stream is read, so anything written on
    // destruction counts too.
    cli::TerminalSurface plain(quiet);
    plain.Progress("Reading", 25, 100);
    plain.SetLabelCaption(Label::lblShiptCnt, "1 of 2");
    plain.ShowMessage("done", MessageIcon::None, "");
  }
  EXPECT_EQ(quiet.str(), "done\n");
  {
    cli::TerminalSurface terminal(live, 0, true);
    terminal.Progress("Reading", 25, 100);
    terminal.ShowMessage("done", MessageIcon::None, "");
  }
  // \r goes back to the start of the line and \x1b[K erases to its end, so the message replaces
  // the progress line instead of following it.
  EXPECT_EQ(live.str(), "\r\x1b[KReading: 25% of 100 bytes\r\x1b[Kdone\n");
}

TEST(ProgressText, GivesThePercentAndOnceThePhaseHasRunAWhileTheTimeLeft) {
  using std::chrono::milliseconds;
  // The expected times fit a steady rate: 40 of 100 MB in 2 s leaves 60 MB at 20 MB/s, so 3 s; 1.0
  // of 2.5 GB in 60 s leaves 90 s, so 1 min 30 s. After only 100 ms no estimate is given, nor once
  // done equals total.
  struct Case {
    // Sizes use decimal units: 105'400'000 is 105.4 MB. The percent is cut, not rounded, so 999 of
    // 1000 is 99%. A total of 0 drops the figures, as there is no share to work out.
    std::int64_t done, total;
    milliseconds elapsed;
    const char* text;
  } const cases[] = {
      {0, 105'400'000, milliseconds(0), "Writing: 0% of 105.4 MB"},
      {40'000'000, 100'000'000, milliseconds(100), "Writing: 40% of 100.0 MB"},  // too soon
      {40'000'000, 100'000'000, milliseconds(2000), "Writing: 40% of 100.0 MB, about 3 s left"},
      {1'000'000'000, 2'500'000'000, milliseconds(60000),
       "Writing: 40% of 2.50 GB, about 1 min 30 s left"},
      {999, 1000, milliseconds(1000), "Writing: 99% of 1000 bytes, less than a second left"},
      {1000, 1000, milliseconds(1000), "Writing: 100% of 1000 bytes"},
      {5, 0, milliseconds(1000), "Writing"},
      // A total not known (standard input): the bytes done alone.
      {12'345'678, kTotalUnknown, milliseconds(1000), "Writing: 12.3 MB read"},
      {512, kTotalUnknown, milliseconds(0), "Writing: 512 bytes read"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cli::ProgressText("Writing", c.done, c.total, c.elapsed), c.text)
        << c.done << " of " << c.total;
}

}  // namespace
}  // namespace qel::test
