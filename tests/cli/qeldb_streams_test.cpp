// qeldb and the standard streams: "-" for the database and for the export, and plain output as
// UTF-8 with LF line ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <thread>

#include "campaign_generator.h"
#include "database_builder.h"
#include "plain_text.h"
#include "qeldb_runner.h"
#include "test_parser.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;

// Compares runs of qeldb with each other instead of against stored outputs: a campaign is first
// read from a file, then the same arguments are run with "-" in the file's place, and exit code,
// output and errors must agree. The small campaign built here feeds the simple cases, while a
// generated one goes through PipeBuffer, whose second thread delivers it in pieces to
// QeldbReading. A counting buffer shows how far input is read after a bad header. The last tests
// check the conversion to plain text, first through whole reports and then on PlainTextWriter and
// PlainText directly.
std::string Campaign() {
  sds::HeaderSpec h;
  h.campaignName = "Rim";
  return sds::DatabaseBuilder()
      .Header(h)
      .Character({.id = 3, .ships = {{"Kite", "Wing"}}, .playerName = "Ann", .account = "ann"})
      .Ship(3)
      .Record(sds::kNewsTag, "news")
      .Bytes();
}

TEST(QeldbStreams, DashReadsStandardInputAndWritesTheExportToStandardOutput) {
  TempDir dir;
  const std::string db = Campaign();
  const std::string file = dir.Write("c.sds", db).string();
  const fs::path exported = dir.Path() / "players.xls";
  // The reference export is written to a named file first, so that its bytes can be compared with
  // what later goes to standard output.
  ASSERT_EQ(Qeldb({"players", file, "--out", exported.string()}, "").code, 0);
  const std::string exportBytes = ReadWholeFile(exported);
  const QeldbResult fromFile = Qeldb({"report", file}, "");
  ASSERT_EQ(fromFile.code, 0) << fromFile.err;
  const std::string paneFromFile = Qeldb({"report", file, "--pane", "players"}, "").out;

  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string input;  // standard input
    // Expected exit code: in these rows 0 is success, 1 an input that cannot be parsed, and 2 a
    // command line that is refused.
    int code;
    std::string out;  // standard output, exactly
    std::string err;  // standard error, exactly
  } cases[] = {
      {"report - reads the database from standard input", {"report", "-"}, db, 0, fromFile.out, ""},
      {"--pane output from standard input is the file's",
       {"report", "-", "--pane", "players"},
       db,
       0,
       paneFromFile,
       ""},
      {"players --out - writes the export onto standard output, CR LF as in the file",
       {"players", file, "--out", "-"},
       "",
       0,
       exportBytes,
       ""},
      {"both at once", {"players", "-", "--out", "-"}, db, 0, exportBytes, ""},
      {"a pipe cut short fails under the name of standard input",
       {"report", "-"},
       db.substr(0, 100),
       1,
       "",
       "(standard input): byte 108: the file is too short for its campaign header\n"},
      {"nothing on standard input",
       {"report", "-", "--pane", "map"},
       "",
       1,
       "",
       "(standard input): byte 20: the file is too short for its campaign header\n"},
      {"the filter pass needs a file it can read twice",
       {"filter", "-"},
       db,
       2,
       "",
       "qeldb: filter needs a file, not standard input ('-'): the pass reads its FILE twice and "
       "checks that it held still\nTry 'qeldb --help'.\n"},
      {"so does its dry run",
       {"filter", "-", "--dry-run"},
       db,
       2,
       "",
       "qeldb: filter needs a file, not standard input ('-'): the pass reads its FILE twice and "
       "checks that it held still\nTry 'qeldb --help'.\n"},
      {"after --, - is still standard input",
       {"report", "--pane", "map", "--", "-"},
       db,
       0,
       "Text1",
       ""},
  };
  for (const auto& c : cases) {
    const QeldbResult r = Qeldb(c.args, c.input);
    EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
  }
  // The relative path is looked up in the current directory, where opening "-" as an ordinary
  // output name would have left a file.
  EXPECT_FALSE(fs::exists("-")) << "no file named '-' is made";
}

// Standard input whose bytes come from another thread in small pieces of irregular sizes, as
// through a pipe: a read waits until the next piece has come, and sees only what has.
class PipeBuffer final : public std::streambuf {
 public:
  // The thread may call Put before this constructor returns, so everything Put touches must
  // already be constructed. The bytes are moved into the lambda, which keeps them alive for as
  // long as the thread runs.
  explicit PipeBuffer(std::string bytes)
      : writer_([this, bytes = std::move(bytes)] {
          // The sizes are used in turn and then repeat, 74,697 bytes to a round, so piece ends
          // keep falling at different places in the records.
          static constexpr std::size_t kPieces[] = {1, 9, 2, 511, 3, 4099, 64, 1, 70001, 6};
          for (std::size_t at = 0, next = 0; at < bytes.size(); ++next) {
            // The last piece is cut to what remains: 20 bytes go out as 1, 9, 2 and then 8 instead
            // of 511. Inside the loop a piece has at least one byte, so it can't be taken for the
            // empty end mark.
            const std::size_t piece =
                std::min(kPieces[next % std::size(kPieces)], bytes.size() - at);
            Put(bytes.substr(at, piece));
            at += piece;
            // Giving way after pieces 0, 7, 14 and so on lets the reader catch up at times and
            // have to wait.
            if (next % 7 == 0) std::this_thread::yield();
          }
          Put({});
        }) {}
  // The thread uses this object's members, so it must end before they are destroyed. Put never
  // waits for room in the queue, so the join returns even when the reader stopped early.
  ~PipeBuffer() override { writer_.join(); }
  PipeBuffer(const PipeBuffer&) = delete;
  PipeBuffer& operator=(const PipeBuffer&) = delete;

 protected:
  // The stream calls this once the current piece is used up; it blocks until Put has queued
  // another piece or the end mark.
  int_type underflow() override {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [&] { return !pieces_.empty(); });
    // The end mark stays in the queue, so a further read after the end gets eof again instead of
    // waiting for a piece that never comes.
    if (pieces_.front().empty()) return traits_type::eof();  // the writer's end
    // The get area points into current_, so the piece is replaced only here, when all of its
    // characters have been consumed.
    current_ = std::move(pieces_.front());
    pieces_.pop_front();
    // The pointers are taken after the move, because a short string may keep its characters inside
    // the string object itself.
    setg(current_.data(), current_.data(), current_.data() + current_.size());
    // Going through to_int_type keeps a byte 0xFF apart from eof, which a plain conversion of a
    // signed char would confuse.
    return traits_type::to_int_type(current_[0]);
  }

 private:
  void Put(std::string piece) {
    {
      std::lock_guard lock(mutex_);
      pieces_.push_back(std::move(piece));
    }
    // Notifying after the lock is released lets the woken reader take the mutex at once; one
    // waiter is enough, as a single thread reads.
    arrived_.notify_one();
  }

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::string> pieces_;  // an empty one: the end
  std::string current_;
  // Declared last so that the mutex, the condition variable and the queue exist before the thread
  // starts: members are initialized in the order of their declaration.
  std::thread writer_;
};

// Runs the command in this process on a stream the caller supplies, so a test can control how
// input arrives and inspect the buffer afterwards.
QeldbResult QeldbReading(const std::vector<std::string>& args, std::istream& in) {
  std::ostringstream out, err;
  const int code = cli::RunQeldb(args, in, out, err);
  return {code, out.str(), err.str()};
}

TEST(QeldbStreams, StandardInputInSmallIrregularPiecesGivesTheFilesOutputs) {
  sds::GeneratorOptions options;
  options.seed = 5;
  options.sizeMb = 2;
  const std::string db = sds::GenerateCampaign(options).bytes;
  TempDir dir;
  const std::string file = dir.Write("c.sds", db).string();
  const fs::path fromFile = dir.Path() / "a.xls";
  const fs::path fromPipe = dir.Path() / "b.xls";
  // Each row: the arguments for the file; "-" takes its place for the pipe.
  const std::vector<std::string> cases[] = {
      {"report", file},
      {"report", file, "--json"},
      {"report", file, "--pane", "players"},
      {"report", file, "--pane", "map"},
      {"players", file, "--out", "-"},
  };
  for (const auto& args : cases) {
    const QeldbResult expected = Qeldb(args, "");
    ASSERT_EQ(expected.code, 0) << expected.err;
    std::vector<std::string> piped = args;
    // The file is the second argument in each row, and a new row must keep it there: {"report",
    // file, "--json"} becomes {"report", "-", "--json"}.
    piped[1] = "-";
    // A pipe can be read only once, so each case gets its own. It is declared before the stream
    // that points to it and therefore outlives it.
    PipeBuffer pipe(db);
    std::istream in(&pipe);
    const QeldbResult r = QeldbReading(piped, in);
    EXPECT_EQ(r.code, 0) << args[0] << " " << args.back() << "\n" << r.err;
    EXPECT_EQ(r.out, expected.out) << args[0] << " " << args.back() << ": not the file's output";
    EXPECT_EQ(r.err, "") << args[0] << " " << args.back();
  }
  // The loop compared exports on standard output; this last pair compares exports written to named
  // files.
  ASSERT_EQ(Qeldb({"players", file, "--out", fromFile.string()}, "").code, 0);
  PipeBuffer pipe(db);
  std::istream in(&pipe);
  const QeldbResult r = QeldbReading({"players", "-", "--out", fromPipe.string()}, in);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadWholeFile(fromPipe), ReadWholeFile(fromFile)) << "the export differs";
}

TEST(QeldbStreams, AHeaderThatFailsOnStandardInputDoesNotWaitForTheRest) {
  // 64 MiB of zeros, handed out a piece at a time and counted: a reader that took them all
  // before parsing still ends, and is told apart.
  class Zeros final : public std::streambuf {
   public:
    std::int64_t handedOut = 0;

   protected:
    int_type underflow() override {
      // The limit is 67,108,864 bytes, or 16,384 pieces of 4,096, so even a reader that wants
      // everything reaches an end.
      if (handedOut >= std::int64_t{64} << 20) return traits_type::eof();
      handedOut += static_cast<std::int64_t>(sizeof piece_);
      // The same array is offered again each time, so the amount of input costs no memory.
      setg(piece_, piece_, piece_ + sizeof piece_);
      // This is the first character of the piece, a zero byte, and not a sign of the end.
      return 0;
    }

   private:
    char piece_[4096] = {};
  };
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"report", "-"},
        std::vector<std::string>{"players", "-", "--out", "-"}}) {
    Zeros zeros;
    std::istream in(&zeros);
    const QeldbResult r = QeldbReading(args, in);
    EXPECT_EQ(r.code, 1) << args[0];
    EXPECT_EQ(r.out, "") << args[0];
    EXPECT_EQ(r.err, "(standard input): byte 20: lead text length is 0\n") << args[0];
    // The bound of 4 MiB, 1,024 pieces, leaves room for reading ahead in blocks yet is far below
    // the 64 MiB on offer.
    EXPECT_LT(zeros.handedOut, std::int64_t{4} << 20)
        << args[0] << ": standard input was read on after its header had failed";
  }
}

TEST(QeldbStreams, PlayersFromStandardInputIntoAFile) {
  TempDir dir;
  const std::string db = Campaign();
  const fs::path fromFile = dir.Path() / "a.xls";
  const fs::path fromPipe = dir.Path() / "b.xls";
  ASSERT_EQ(
      Qeldb({"players", dir.Write("c.sds", db).string(), "--out", fromFile.string()}, "").code, 0);
  const QeldbResult r = Qeldb({"players", "-", "--out", fromPipe.string()}, db);
  EXPECT_EQ(r.code, 0) << r.err;
  // With a named export file, nothing may appear on standard output.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadWholeFile(fromPipe), ReadWholeFile(fromFile));
}

TEST(QeldbStreams, PlainOutputIsUtf8WithLfLineEnds) {
  // Each row: Windows-1252 bytes of a player's name, and the UTF-8 the plain report shows.
  const struct {
    const char* what;
    std::string name;
    std::string utf8;
  } cases[] = {
      {"ASCII stays", "Ann", "Ann"},
      {"0x80..0x9F: the code page's letters, not Latin-1 controls", "\x80\x8A\x9F",
       "\xE2\x82\xAC\xC5\xA0\xC5\xB8"},                                     // € Š Ÿ
      {"0xA0..0xFF: Latin-1", "\xA0\xE9\xFF", "\xC2\xA0\xC3\xA9\xC3\xBF"},  // nbsp é ÿ
      {"unassigned bytes: the control of that number", "\x81\x9D", "\xC2\x81\xC2\x9D"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string file =
        dir.Write("c.sds", sds::DatabaseBuilder()
                               .Header()
                               .Character({.playerName = c.name, .account = "acc"})
                               .Bytes())
            .string();
    const QeldbResult plain = Qeldb({"report", file}, "");
    ASSERT_EQ(plain.code, 0) << plain.err;
    // The line ends on both sides make the whole line match, so extra characters around the name
    // would fail the test.
    EXPECT_NE(plain.out.find("\nPlayer Name: " + c.utf8 + "\n"), std::string::npos) << c.what;
    EXPECT_EQ(plain.out.find('\r'), std::string::npos) << c.what << ": LF line ends only";
    // --pane output stays the pane's bytes.
    const QeldbResult pane = Qeldb({"report", file, "--pane", "players"}, "");
    // The pane keeps the name's original single bytes and CR LF, so the conversion must belong to
    // the plain report alone.
    EXPECT_NE(pane.out.find("Player Name: " + c.name + "\r\n"), std::string::npos) << c.what;
  }
}

TEST(QeldbStreams, PlainTextWriterConvertsPieceByPiece) {
  // Each row: the pieces written in turn, and what reaches the stream.
  const struct {
    const char* what;
    std::vector<std::string> pieces;
    std::string out;
  } cases[] = {
      {"CR LF becomes LF", {"a\r\nb\r\n"}, "a\nb\n"},
      {"a CR LF split between two pieces", {"a\r", "\nb"}, "a\nb"},
      {"a CR without LF is text and stays", {"a\rb"}, "a\rb"},
      {"a CR at the very end stays", {"a\r"}, "a\r"},
      {"a CR before a CR LF", {"a\r", "\r\n"}, "a\r\n"},
      {"bytes 0x80..0xFF become UTF-8", {"\x93q\x94"}, "\xE2\x80\x9Cq\xE2\x80\x9D"},
      {"an LF alone stays", {"a\nb"}, "a\nb"},
      {"empty pieces change nothing", {"a\r", "", "\n"}, "a\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    {
      // The inner block destroys the writer before the output is compared. A CR at the end of a
      // piece can't be judged until the next byte or the end is known, so the row "a\r" needs the
      // writer to have finished.
      cli::PlainTextWriter writer(out);
      for (const std::string& piece : c.pieces) writer.Write(piece);
    }
    EXPECT_EQ(out.str(), c.out) << c.what;
  }
  // The one-call form must apply both conversions to a single string: CR LF to LF, and 0xE9 to its
  // two UTF-8 bytes.
  EXPECT_EQ(cli::PlainText("x\r\n\xE9"), "x\n\xC3\xA9");
}

TEST(QeldbStreams, PlainTextFindsWhatChangesAtEveryPlaceInALongRun) {
  // Runs of plain text are taken a word at a time: a CR LF, a lone CR or a high byte must be
  // found wherever it falls in a word.
  const std::string plain(40, 'x');
  // Positions 0 to 23 cover each offset of an 8-byte word three times, and at least 17 plain
  // characters still follow the special one.
  for (std::size_t at = 0; at < 24; ++at) {
    const std::string head = plain.substr(0, at);
    const std::string tail = plain.substr(at);
    EXPECT_EQ(cli::PlainText(head + "\r\n" + tail), head + "\n" + tail) << "CR LF at " << at;
    EXPECT_EQ(cli::PlainText(head + "\r" + tail), head + "\r" + tail) << "CR at " << at;
    EXPECT_EQ(cli::PlainText(head + "\x80" + tail), head + "\xE2\x82\xAC" + tail)
        << "0x80 at " << at;
    // A form feed is a control below 0x20 like CR, but must pass through unchanged.
    EXPECT_EQ(cli::PlainText(head + "\x0c" + tail), head + "\x0c" + tail) << "a control at " << at;
  }
}

}  // namespace
}  // namespace qel::test
