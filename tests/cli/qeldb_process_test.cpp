// qeldb run as a child process: standard output that cannot be written, interrupts and kills at
// any moment of a filter pass, two passes on one folder, a folder held by another pass, and
// memory running out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "database_builder.h"
#include "interrupts.h"
#include "test_parser.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kQeldb = QELDB_PATH;
const std::string kSdsgen = SDSGEN_PATH;
// The database the interrupted and killed passes read. Under the sanitizers a pass is many times
// slower; a smaller one keeps the rounds short there.
#ifdef QEL_SANITIZED
const std::string kLargeMb = "10";
#else
const std::string kLargeMb = "40";
#endif

// What becomes the child's standard output.
enum class Stdout { kCaptured, kDevFull, kClosed, kBrokenPipe };

// Children given one gate start together: each waits before exec until the gate opens.
class StartGate {
 public:
  StartGate() {
    if (::pipe2(ends_, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  }
  ~StartGate() {
    Open();
    ::close(ends_[0]);
  }
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;
  void Open() {
    if (ends_[1] >= 0) ::close(ends_[1]);
    ends_[1] = -1;
  }
  int ReadEnd() const { return ends_[0]; }
  int WriteEnd() const { return ends_[1]; }

 private:
  int ends_[2] = {-1, -1};
};

struct Options {
  std::optional<rlim_t> addressSpace;  // RLIMIT_AS in the child, in bytes
  // Bytes on a pipe as standard input (within a pipe's capacity, 64 KiB); else /dev/null.
  std::optional<std::string> input;
  // A path opened read-only as standard input, in place of input.
  std::optional<std::string> inputPath;
  Stdout out = Stdout::kCaptured;
  const StartGate* gate = nullptr;
};

struct Ended {
  int code = -1;   // the exit status, or -1 when a signal ended the process
  int signal = 0;  // the signal that ended it, or 0
  std::string out, err;
  std::string How() const {
    return signal ? "ended by " + SignalName(signal) : "exit " + std::to_string(code);
  }
};

// Everything in a file from its start.
std::string ReadAll(int fd) {
  std::string bytes;
  if (fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0) return bytes;
  struct stat status {};
  if (::fstat(fd, &status) == 0) bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) bytes.resize(got + 65536);
    const long n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

// One command line run as a child process, standard input from /dev/null or a pipe, standard error
// (and standard output when captured) kept in memory files so that no pipe can fill and stall it.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args, const Options& options = {}) : args_(args) {
    std::vector<char*> argv;
    for (const std::string& arg : args_) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    errFd_ = ::memfd_create("stderr", MFD_CLOEXEC);
    int childOut = -1;  // fd 1 in the child; -1 leaves it closed
    switch (options.out) {
      case Stdout::kCaptured:
        outFd_ = ::memfd_create("stdout", MFD_CLOEXEC);
        childOut = outFd_;
        break;
      case Stdout::kDevFull:
        childOut = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        break;
      case Stdout::kClosed:
        break;
      case Stdout::kBrokenPipe: {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) == 0) {
          ::close(ends[0]);  // the reader is gone before the first write
          childOut = ends[1];
        }
        break;
      }
    }
    int in = -1;
    if (options.input) {
      int ends[2];
      if (::pipe2(ends, O_CLOEXEC) == 0) {
        const bool written = ::write(ends[1], options.input->data(), options.input->size()) ==
                             static_cast<long>(options.input->size());
        ::close(ends[1]);
        in = written ? ends[0] : -1;
        if (!written) ::close(ends[0]);
      }
    } else {
      in = ::open(options.inputPath ? options.inputPath->c_str() : "/dev/null",
                  O_RDONLY | O_CLOEXEC);
    }
    int execReport[2];
    if (errFd_ < 0 || in < 0 || (options.out != Stdout::kClosed && childOut < 0) ||
        ::pipe2(execReport, O_CLOEXEC) != 0)
      throw std::runtime_error("cannot set up the child's files: " +
                               std::string(std::strerror(errno)));
    rlimit limit{};
    if (options.addressSpace) limit.rlim_cur = limit.rlim_max = *options.addressSpace;
    const int gateRead = options.gate ? options.gate->ReadEnd() : -1;
    const int gateWrite = options.gate ? options.gate->WriteEnd() : -1;

    pid_ = ::fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls from here to exec.
      auto place = [](int fd, int target) {
        if (fd == target) return ::fcntl(fd, F_SETFD, 0) == 0;
        return ::dup2(fd, target) == target;
      };
      auto fail = [&](int error) {
        (void)!::write(execReport[1], &error, sizeof error);
        ::_exit(127);
      };
      ::close(execReport[0]);
      if (gateWrite >= 0) ::close(gateWrite);
      if (gateRead >= 0) {
        char byte;
        for (long n; (n = ::read(gateRead, &byte, 1)) > 0 || (n < 0 && errno == EINTR);) {
        }
      }
      if (!place(in, 0) || !place(errFd_, 2)) fail(errno);
      if (childOut >= 0) {
        if (!place(childOut, 1)) fail(errno);
      } else {
        ::close(1);
      }
      for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(sig, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      if (options.addressSpace && ::setrlimit(RLIMIT_AS, &limit) != 0) fail(errno);
      ::execv(argv[0], argv.data());
      fail(errno);
    }
    ::close(execReport[1]);
    ::close(in);
    if (childOut >= 0 && childOut != outFd_) ::close(childOut);
    if (pid_ < 0) {
      ::close(execReport[0]);
      throw std::runtime_error("fork failed: " + std::string(std::strerror(errno)));
    }
    execReport_ = execReport[0];
    if (!options.gate) AwaitExec();
  }

  ~Child() {
    if (pid_ > 0) {  // a failed assertion left it running
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (execReport_ >= 0) ::close(execReport_);
    if (outFd_ >= 0) ::close(outFd_);
    if (errFd_ >= 0) ::close(errFd_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  void Signal(int signal) const { ::kill(pid_, signal); }

  // Returns once the program has installed its handler for signal (a signal sent earlier would
  // meet the default action, before the program could have done anything about it), or ended.
  void AwaitHandler(int signal) const {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    const std::string statusFile = "/proc/" + std::to_string(pid_) + "/status";
    while (Clock::now() < deadline) {
      std::ifstream status(statusFile);
      std::string line;
      bool ended = true;
      unsigned long long caught = 0;
      while (std::getline(status, line)) {
        if (line.rfind("State:", 0) == 0) ended = line.find('Z') != std::string::npos;
        if (line.rfind("SigCgt:", 0) == 0) caught = std::strtoull(line.c_str() + 7, nullptr, 16);
      }
      if (ended || ((caught >> (signal - 1)) & 1)) return;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ADD_FAILURE() << args_[1] << " never installed a handler for " << SignalName(signal);
  }

  // Waits for the end (at most two minutes: a hung child is killed and the test fails).
  Ended Wait() {
    AwaitExec();
    Ended ended;
    const auto deadline = Clock::now() + std::chrono::minutes(2);
    bool killed = false;
    int status = 0;
    for (;;) {
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) break;
      if (done < 0 && errno != EINTR) {
        ADD_FAILURE() << "waitpid failed: " << std::strerror(errno);
        return ended;
      }
      if (!killed && Clock::now() > deadline) {
        ADD_FAILURE() << args_[1] << " still ran after two minutes; killed";
        ::kill(pid_, SIGKILL);
        killed = true;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    pid_ = -1;
    if (WIFEXITED(status)) ended.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
    ended.out = ReadAll(outFd_);
    ended.err = ReadAll(errFd_);
    return ended;
  }

 private:
  // The child writes errno into the report pipe when exec fails; end of file means it ran.
  void AwaitExec() {
    if (execReport_ < 0) return;
    int error = 0;
    long n;
    while ((n = ::read(execReport_, &error, sizeof error)) < 0 && errno == EINTR) {
    }
    if (n > 0) ADD_FAILURE() << "cannot start " << args_[0] << ": " << std::strerror(error);
    ::close(execReport_);
    execReport_ = -1;
  }

  std::vector<std::string> args_;
  pid_t pid_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  int execReport_ = -1;
};

Ended RunToEnd(const std::vector<std::string>& args, const Options& options = {}) {
  return Child(args, options).Wait();
}

// A database written by sdsgen with these options.
std::string Generate(const TempDir& dir, const std::string& name, std::vector<std::string> args) {
  const std::string path = (dir.Path() / name).string();
  args.insert(args.begin(), {kSdsgen, "--out", path});
  const Ended r = RunToEnd(args);
  if (r.How() != "exit 0") throw std::runtime_error("sdsgen failed: " + r.How() + ": " + r.err);
  return path;
}

// Every entry of a folder, hidden ones included, with its bytes.
using Listing = std::map<std::string, std::string>;

Listing ReadFolder(const fs::path& folder) {
  Listing listing;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string& bytes = listing[entry.path().filename().string()];
    if (!fs::is_regular_file(entry.symlink_status())) {
      bytes = "(not a regular file)";
      continue;
    }
    // Read in one piece: the outputs run to tens of MiB, twice a round.
    const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot read " + entry.path().string());
    bytes = ReadAll(fd);
    ::close(fd);
  }
  return listing;
}

// A listing for a failure message: names, sizes (short contents quoted), and which of the
// known sets each file's bytes come from.
struct KnownSet {
  const char* name;
  const Listing* files;
};

std::string Describe(const Listing& listing, const std::vector<KnownSet>& known = {}) {
  std::ostringstream text;
  const char* separator = "";
  text << "{";
  for (const auto& [name, bytes] : listing) {
    text << separator << name << " ";
    separator = ", ";
    if (bytes.size() <= 40)
      text << '"' << bytes << '"';
    else
      text << "(" << bytes.size() << " bytes)";
    for (const KnownSet& set : known) {
      const auto it = set.files->find(name);
      if (it != set.files->end() && it->second == bytes) text << " as in " << set.name;
    }
  }
  text << "}";
  return text.str();
}

const Listing kOldPair = {{"dbout.sds", "old dbout"}, {"deleted_objects.sds", "old deleted"}};

// Empties the folder and puts the old pair in it.
void ResetToOldPair(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
  for (const auto& [name, bytes] : kOldPair)
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

// The folder as the program names it in messages: absolute, normalised, no trailing slash.
std::string Shown(const fs::path& folder) {
  fs::path normal = fs::absolute(folder).lexically_normal();
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal.string();
}

std::string Millis(Clock::duration d) {
  std::ostringstream text;
  text.precision(1);
  text << std::fixed << std::chrono::duration<double, std::milli>(d).count() << " ms";
  return text.str();
}

// A human with one ship, a news story and an orphan ship.
std::string SmallCampaign() {
  return sds::DatabaseBuilder()
      .Header()
      .Character({.id = 7, .playerName = "Ann", .account = "ann"})
      .Ship(7)
      .Record(sds::kNewsTag, "news")
      .Ship(99)
      .Bytes();
}

// A large generated database, its pair from one uninterrupted pass, and how long the pass took.
struct LargePass {
  std::string db;
  Listing newPair;
  Clock::duration onePass;
};

LargePass FilterLargeOnce(const TempDir& dir) {
  LargePass pass;
  pass.db = Generate(dir, "large.sds", {"--size-mb", kLargeMb});
  const fs::path fresh = dir.Path() / "fresh";
  fs::create_directory(fresh);
  const auto start = Clock::now();
  const Ended r = RunToEnd({kQeldb, "filter", pass.db, "--out", fresh.string(), "--quiet"});
  pass.onePass = Clock::now() - start;
  if (r.How() != "exit 0")
    throw std::runtime_error("the uninterrupted pass: " + r.How() + ": " + r.err);
  pass.newPair = ReadFolder(fresh);
  fs::remove_all(fresh);
  return pass;
}

TEST(QeldbProcess, DashIsStandardInputAndStandardOutput) {
  TempDir dir;
  const std::string db = sds::DatabaseBuilder()
                             .Header()
                             .Character({.id = 4, .playerName = "Zo\xEB", .account = "zo"})
                             .Ship(4)
                             .Bytes();
  const std::string file = dir.Write("c.sds", db).string();
  const std::string exported = (dir.Path() / "players.xls").string();
  ASSERT_EQ(RunToEnd({kQeldb, "players", file, "--out", exported}).How(), "exit 0");
  const std::string report = RunToEnd({kQeldb, "report", file}).out;
  ASSERT_NE(report.find("Player Name: Zo\xC3\xAB\n"), std::string::npos) << "UTF-8, LF";
  // Each row: the command line, and what standard output must hold.
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{kQeldb, "report", "-"}, report},
      {{kQeldb, "players", "-", "--out", "-"}, ReadWholeFile(exported)},  // CR LF kept
  };
  for (const auto& c : cases) {
    const Ended r = RunToEnd(c.args, {.input = db});
    EXPECT_EQ(r.How(), "exit 0") << c.args[1] << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.args[1] << " " << c.args[2];
  }
}

TEST(QeldbProcess, StandardInputThatCannotBeReadSaysWhy) {
  TempDir dir;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{kQeldb, "report", "-"},
        std::vector<std::string>{kQeldb, "players", "-", "--out", "-"}}) {
    const Ended r = RunToEnd(args, {.inputPath = dir.Path().string()});
    EXPECT_EQ(r.How(), "exit 1") << args[1];
    EXPECT_EQ(r.err,
              "(standard input): cannot be read: " + std::string(std::strerror(EISDIR)) + "\n")
        << args[1];
  }
}

TEST(QeldbProcess, StandardOutputThatCannotTakeTheReport) {
  TempDir dir;
  const std::string db = dir.Write("c.sds", SmallCampaign()).string();
  struct Case {
    const char* what;
    Stdout out;
    std::string ends;
    std::string err;
  } const cases[] = {
      {"standard output on /dev/full", Stdout::kDevFull, "exit 1",
       "qeldb: write error: No space left on device\n"},
      {"standard output closed", Stdout::kClosed, "exit 1",
       "qeldb: write error: Bad file descriptor\n"},
      // As other tools: the reader has gone, so the writer goes quietly.
      {"standard output a pipe whose reader has closed it", Stdout::kBrokenPipe, "ended by SIGPIPE",
       ""},
  };
  for (const Case& c : cases) {
    const Ended r = RunToEnd({kQeldb, "report", db}, {.out = c.out});
    EXPECT_EQ(r.How(), c.ends) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
  }
}

TEST(QeldbProcess, AnInterruptLeavesTheOldPairOrTheNewOne) {
  TempDir dir;
  const LargePass large = FilterLargeOnce(dir);
  // The outputs and their manifest.
  ASSERT_EQ(large.newPair.size(), 3u) << Describe(large.newPair);
  const fs::path out = dir.Path() / "out";
  fs::create_directory(out);

  // Each signal gets every delay from 0 to one pass's time, counted from its handler's install.
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  constexpr int kDelays = 10;
  std::map<int, int> interrupted;
  for (int round = 0; round < 3 * kDelays; ++round) {
    const int signal = signals[round % 3];
    const Clock::duration delay = large.onePass * (round / 3) / (kDelays - 1);
    const std::string where = "round " + std::to_string(round) + " (" + SignalName(signal) +
                              " after " + Millis(delay) + " of a " + Millis(large.onePass) +
                              " pass)";
    ResetToOldPair(out);
    Child child({kQeldb, "filter", large.db, "--out", out.string(), "--quiet"});
    child.AwaitHandler(signal);
    std::this_thread::sleep_for(delay);
    child.Signal(signal);
    const Ended r = child.Wait();
    const Listing now = ReadFolder(out);
    if (r.How() == "exit 0") {
      EXPECT_TRUE(now == large.newPair)
          << where << ": exit 0, but the folder holds "
          << Describe(now, {{"the old pair", &kOldPair}, {"the new pair", &large.newPair}})
          << " instead of exactly the new pair";
      continue;
    }
    ++interrupted[signal];
    EXPECT_EQ(r.How(), "exit " + std::to_string(128 + signal)) << where << "; stderr: " << r.err;
    EXPECT_EQ(r.err, large.db + ": the pass was interrupted (" + SignalName(signal) +
                         "); nothing was written\n")
        << where;
    EXPECT_EQ(r.out, "") << where;
    EXPECT_TRUE(now == kOldPair) << where << ": interrupted, but the folder holds "
                                 << Describe(now, {{"the old pair", &kOldPair},
                                                   {"the new pair", &large.newPair}})
                                 << " instead of exactly the old pair";
  }
  for (const int signal : signals) {
    EXPECT_GT(interrupted[signal], 0)
        << "every pass outran " << SignalName(signal)
        << ": no round was interrupted, so the rounds prove nothing about it";
  }
}

TEST(QeldbProcess, AKillAtAnyMomentLeavesTheOldPairOrTheNewOneOnceTheNextPassHasRun) {
  TempDir dir;
  const LargePass large = FilterLargeOnce(dir);
  const std::string small = dir.Write("small.sds", SmallCampaign()).string();
  fs::create_directory(dir.Path() / "export");
  const Ended exported = RunToEnd(
      {kQeldb, "players", small, "--out", (dir.Path() / "export" / "players.xls").string()});
  ASSERT_EQ(exported.How(), "exit 0") << exported.err;
  const std::string theExport = ReadWholeFile(dir.Path() / "export" / "players.xls");
  Listing oldSet = kOldPair, newSet = large.newPair;
  oldSet["players.xls"] = newSet["players.xls"] = theExport;

  const fs::path out = dir.Path() / "out";
  fs::create_directory(out);
  const std::string warning = Shown(out) + ": warning: ";
  constexpr int kRounds = 50;
  int killedMidPass = 0;
  for (int round = 0; round < kRounds; ++round) {
    const Clock::duration delay = large.onePass * round / (kRounds - 1);
    const std::string where = "round " + std::to_string(round) + " (SIGKILL after " +
                              Millis(delay) + " of a " + Millis(large.onePass) + " pass)";
    ResetToOldPair(out);
    Child child({kQeldb, "filter", large.db, "--out", out.string(), "--quiet"});
    std::this_thread::sleep_for(delay);  // counted from the exec
    child.Signal(SIGKILL);
    if (child.Wait().signal == SIGKILL) ++killedMidPass;
    const Listing left = ReadFolder(out);

    const Ended next =
        RunToEnd({kQeldb, "players", small, "--out", (out / "players.xls").string()});
    EXPECT_EQ(next.How(), "exit 0") << where << "; stderr: " << next.err;
    std::istringstream lines(next.err);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_EQ(line.rfind(warning, 0), 0u)
          << where
          << ": the next pass printed a line that is not a warning about the folder: " << line;
    }
    bool leftovers = false;
    for (const auto& entry : left) leftovers |= entry.first.rfind(".qeldb-", 0) == 0;
    if (leftovers) {
      EXPECT_NE(next.err, "") << where << ": the kill left "
                              << Describe(left,
                                          {{"the old pair", &kOldPair}, {"the new pair", &newSet}})
                              << ", but the next pass said nothing of mending it";
    }
    const Listing now = ReadFolder(out);
    EXPECT_TRUE(now == oldSet || now == newSet)
        << where << ": the kill left "
        << Describe(left, {{"the old pair", &kOldPair}, {"the new pair", &newSet}})
        << "; after the next pass the folder holds "
        << Describe(now, {{"the old pair", &kOldPair}, {"the new pair", &newSet}})
        << " instead of exactly the old or the new pair beside players.xls";
  }
  EXPECT_GT(killedMidPass, 0)
      << "every pass ended before its kill: the rounds prove nothing about a killed pass";
}

TEST(QeldbProcess, TwoPassesStartedTogetherLeaveOneWholeSet) {
  TempDir dir;
  const std::string a = dir.Write("a.sds", SmallCampaign()).string();
  const std::string b = dir.Write("b.sds", sds::DatabaseBuilder()
                                               .Header({.campaignName = "Other"})
                                               .Character({.id = 3, .account = "b"})
                                               .Character({.id = 4, .retention = 2, .human = false})
                                               .Ship(3)
                                               .Ship(4)
                                               .Ship(5)
                                               .Bytes())
                            .string();
  std::map<std::string, Listing> alone;
  for (const std::string& db : {a, b}) {
    const fs::path fresh = dir.Path() / ("alone-" + fs::path(db).stem().string());
    fs::create_directory(fresh);
    const Ended r = RunToEnd({kQeldb, "filter", db, "--out", fresh.string(), "--quiet"});
    ASSERT_EQ(r.How(), "exit 0") << db << ": " << r.err;
    alone[db] = ReadFolder(fresh);
  }
  ASSERT_NE(alone[a], alone[b]) << "the two databases must give different outputs";

  const fs::path out = dir.Path() / "out";
  fs::create_directory(out);
  for (int round = 0; round < 50; ++round) {
    for (const auto& entry : fs::directory_iterator(out)) fs::remove_all(entry.path());
    StartGate gate;
    Child first({kQeldb, "filter", a, "--out", out.string(), "--quiet"}, {.gate = &gate});
    Child second({kQeldb, "filter", b, "--out", out.string(), "--quiet"}, {.gate = &gate});
    gate.Open();
    const Ended ra = first.Wait();
    const Ended rb = second.Wait();
    EXPECT_EQ(ra.How(), "exit 0") << "round " << round << ", the pass over a.sds: " << ra.err;
    EXPECT_EQ(rb.How(), "exit 0") << "round " << round << ", the pass over b.sds: " << rb.err;
    const Listing now = ReadFolder(out);
    EXPECT_TRUE(now == alone[a] || now == alone[b])
        << "round " << round << ": the folder holds "
        << Describe(now, {{"a.sds's pair", &alone[a]}, {"b.sds's pair", &alone[b]}})
        << " instead of exactly a.sds's pair or b.sds's";
  }
}

TEST(QeldbProcess, AFolderHeldByAnotherPassIsGivenUpAfterTheWait) {
  TempDir dir;
  const std::string small = dir.Write("small.sds", SmallCampaign()).string();
  const fs::path out = dir.Path() / "out";
  fs::create_directory(out);
  ResetToOldPair(out);
  const int held = ::open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0) << std::strerror(errno);
  ASSERT_EQ(::flock(held, LOCK_EX), 0) << std::strerror(errno);
  struct Waiter {
    const char* what;
    std::vector<std::string> args;
    const Options* options;
    std::string named;  // the file the message begins with
  };
  const Options none;
  Options fromPipe;
  fromPipe.input = SmallCampaign();
  const Waiter waiters[] = {
      // Named with a needless "./" and a trailing slash; the message names it normalised.
      {"a filter pass",
       {kQeldb, "filter", small, "--out", out.string() + "/./", "--quiet"},
       &none,
       small},
      // No path to name the input by: it is named as every other message names it.
      {"an export read from standard input",
       {kQeldb, "players", "-", "--out", (out / "players.xls").string()},
       &fromPipe,
       "(standard input)"},
  };
  for (const Waiter& w : waiters) {
    const Ended r = RunToEnd(w.args, *w.options);
    EXPECT_EQ(r.How(), "exit 1") << w.what;
    EXPECT_EQ(r.out, "") << w.what;
    EXPECT_EQ(r.err, w.named + ": another pass is writing into " + Shown(out) + "\n") << w.what;
    EXPECT_TRUE(ReadFolder(out) == kOldPair)
        << w.what
        << " wrote into the folder: " << Describe(ReadFolder(out), {{"the old pair", &kOldPair}});
  }
  ::close(held);
}

TEST(QeldbProcess, RunningOutOfMemoryEndsThePassWithOneLine) {
#ifdef QEL_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than these limits allow";
#endif
  TempDir dir;
  const fs::path out = dir.Path() / "out";
  fs::create_directory(out);
  ResetToOldPair(out);
  // The filter pass reads its input twice, in pieces, and holds only its plan of it: a 96 MiB
  // database goes through under a 64 MiB limit, into a folder of its own.
  const std::string big = Generate(dir, "big.sds", {"--size-mb", "96"});
  const fs::path bigOut = dir.Path() / "big-out";
  fs::create_directory(bigOut);
  // A report keeps every account in its roster. Measured on this build: qeldb and a small
  // report run in 5 MiB (4 MiB is too little); the report of these 200000 accounts (a 65 MiB
  // file, read in pieces) runs out at 136 MiB, its pass completes at 144 MiB and the printing
  // at 168 MiB. 32 MiB leaves a factor of 6 for the start and over 4 for the roster.
  const std::string roster =
      Generate(dir, "roster.sds",
               {"--players",        "200000", "--accounts",   "200000", "--ai",      "0",
                "--news",           "0",      "--missions",   "0",      "--unknown", "0",
                "--orphan-ships",   "0",      "--tension",    "0",      "--map",     "1x1",
                "--ships-per-char", "1-1",    "--ship-bytes", "50-50"});
  const std::string small = dir.Write("small.sds", SmallCampaign()).string();
  constexpr rlim_t kMiB = rlim_t{1} << 20;
  struct Case {
    const char* what;
    std::vector<std::string> args;
    rlim_t limit;
    std::string ends;
    std::string err;
    bool errStartsWith = false;  // the counts after it vary with the generator
  } const cases[] = {
      {"a filter pass over 96 MiB under 64 MiB",
       {kQeldb, "filter", big, "--out", bigOut.string(), "--quiet", "--pane", "statistics"},
       64 * kMiB,
       "exit 0",
       "Saved to dbout.sds.  You must now manually deduct the deleted objects from the object "
       "count, rename the file and place it in the autosave folder then start up the server.\n"
       "Verified: ",
       true},
      {"a report of 200000 accounts under 32 MiB",
       {kQeldb, "report", roster},
       32 * kMiB,
       "exit 1",
       roster + ": out of memory; the pass cannot go on\n"},
      // The same limit leaves room for the program itself: the failure above is the roster's.
      {"a report of a small database under 32 MiB",
       {kQeldb, "report", small},
       32 * kMiB,
       "exit 0",
       ""},
  };
  for (const Case& c : cases) {
    const Ended r = RunToEnd(c.args, {.addressSpace = c.limit});
    EXPECT_EQ(r.How(), c.ends) << c.what << "; stderr: " << r.err;
    if (c.errStartsWith)
      EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.what;
    else
      EXPECT_EQ(r.err, c.err) << c.what;
    if (c.ends != "exit 0") {
      EXPECT_EQ(r.out, "") << c.what;
    }
    EXPECT_TRUE(ReadFolder(out) == kOldPair)
        << c.what << ": the folder holds "
        << Describe(ReadFolder(out), {{"the old pair", &kOldPair}});
  }
}

}  // namespace
}  // namespace qel::test
