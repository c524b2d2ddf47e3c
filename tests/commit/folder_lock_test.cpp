// One writing pass at a time per folder: the folder's lock, the lock file where folders cannot be
// locked, and the temporaries killed passes left behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>

#include "cleaner_test_support.h"
#include "interrupt_helpers.h"
#include "pass_failure.h"
#include "small_clean.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;

// A file system whose folders cannot be locked (some network shares), or a real one.
class LocklessFileSystem : public OutputFileSystem {
 public:
  int LockFolder(int, int&) override { return ENOLCK; }
};

// A process that runs for as long as the test: init (process 1) on POSIX; on Windows, where no
// number is sure to be taken, the test's own.
std::string RunningProcess() {
#ifdef _WIN32
  return std::to_string(ProcessClock().CurrentProcess());
#else
  return "1";
#endif
}

// Holds a folder's lock as another pass would.
class OtherPass {
 public:
  explicit OtherPass(const fs::path& folder) {
    EXPECT_EQ(system_.OpenFolder(folder.string(), folder_), 0);
    EXPECT_EQ(system_.LockFolder(folder_, handle_), 0);
  }
  ~OtherPass() {
    system_.UnlockFolder(handle_);
    system_.CloseFolder(folder_);
  }
  OtherPass(const OtherPass&) = delete;
  OtherPass& operator=(const OtherPass&) = delete;

 private:
  OutputFileSystem system_;
  int folder_ = -1;
  int handle_ = -1;
};

struct PassResult {
  std::string failure;  // "" when the pass went through
  RecordingSurface surface;
};

PassResult FilterWith(const fs::path& folder, std::shared_ptr<OutputFileSystem> fileSystem,
                      int lockWaitMs = 200) {
  PassResult result;
  result.surface.messageCheckValue = 1;
  TestCleaner cleaner(nullptr, std::move(fileSystem));
  cleaner.SetLockWait(lockWaitMs);
  try {
    FilterInto(cleaner, result.surface, folder, kSmallInput);
  } catch (const PassFailure& failure) {
    result.failure = failure.what();
  }
  return result;
}

TEST(FolderLock, APassWaitsForAnotherWritingIntoItsFolderThenGivesUp) {
  struct Case {
    const char* what;
    std::shared_ptr<OutputFileSystem> fileSystem;
    bool liveLockFile;  // the lock is a lock file of a running process, not the folder's lock
  };
  const Case cases[] = {
      {"the folder is locked", std::make_shared<OutputFileSystem>(), false},
      {"no folder locks; a running pass's lock file", std::make_shared<LocklessFileSystem>(), true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write(kDbOutName, "old dbout");
    std::optional<OtherPass> other;
    if (c.liveLockFile)
      dir.Write(".qeldb-lock", RunningProcess() + "\n");
    else
      other.emplace(dir.Path());
    // The running pass's journal: its own, and none of the next pass's business yet.
    dir.Write(".qeldb-journal", "a journal being written");
    const auto before = Snapshot(dir.Path());
    const PassResult r = FilterWith(dir.Path(), c.fileSystem);
    EXPECT_EQ(r.failure, "db.sds: another pass is writing into " + dir.Path().string()) << c.what;
    EXPECT_GT(r.surface.yields, 3) << c.what << ": the window is not kept painting while it waits";
    EXPECT_TRUE(r.surface.messages.empty()) << c.what;
    EXPECT_EQ(Snapshot(dir.Path()), before) << c.what;

    // A dry run tells of the other pass without waiting for it, and judges no journal beside it.
    TestCleaner dry(nullptr, c.fileSystem);
    dry.SetDryRun(true);
    dry.SetLockWait(600'000);
    RecordingSurface surface;
    dry.Init(&surface, &surface, "db.sds");
    dry.SetOutputFolder(dir.Path());
    EXPECT_NO_THROW(dry.ParseBytes("FilterDB", kSmallInput)) << c.what;
    EXPECT_TRUE(dry.Outlook().lockHeld) << c.what;
    EXPECT_EQ(dry.Outlook().pending, Pending::kNone) << c.what;
    EXPECT_EQ(Snapshot(dir.Path()), before) << c.what << ": the dry run";
  }
}

// Where folders cannot be locked, the lock file is removed after each pass, and one left by a
// pass that no longer runs (or that died before writing its number) is taken over.
TEST(FolderLock, WithoutFolderLocksALockFileIsUsedAndTakenOverFromDeadPasses) {
  struct Case {
    const char* what;
    std::optional<std::string> leftLockFile;
    int ageSeconds;  // of the lock file left behind
  };
  const Case cases[] = {
      {"no lock file", std::nullopt, 0},
      {"a dead pass's lock file", std::to_string(UnusedProcessNumber()) + "\n", 0},
      {"an empty lock file of long ago", "", 60},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.leftLockFile) {
      const auto lock = dir.Write(".qeldb-lock", *c.leftLockFile);
      fs::last_write_time(lock, fs::last_write_time(lock) - std::chrono::seconds(c.ageSeconds));
    }
    for (int pass = 1; pass <= 2; ++pass) {
      const PassResult r = FilterWith(dir.Path(), std::make_shared<LocklessFileSystem>());
      EXPECT_EQ(r.failure, "") << c.what << ", pass " << pass;
      EXPECT_EQ(ReadOutputs(dir.Path()).dbout, kSmallKept) << c.what;
      EXPECT_FALSE(fs::exists(dir.Path() / ".qeldb-lock")) << c.what << ", pass " << pass;
    }
  }
}

// A clock that moves only while the lock waits: a wait of any length costs no time.
class WaitingClock : public ProcessClock {
 public:
  std::int64_t NowNs() override { return now_; }
  void Pause(int milliseconds) override { now_ += std::int64_t{milliseconds} * 1'000'000; }

 private:
  std::int64_t now_ = ProcessClock().NowNs();
};

// An empty lock file is a pass that has not yet written its number: while it is young it is
// waited for, and once ten seconds old it is taken over, by the clock of the wait.
TEST(FolderLock, AnEmptyLockFileIsWaitedForUntilItIsTenSecondsOld) {
  struct Case {
    const char* what;
    int lockWaitMs;
    bool takenOver;
  };
  const Case cases[] = {
      {"a wait that ends before the lock file is ten seconds old", 5'000, false},
      {"a wait that lasts past it", 15'000, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write(".qeldb-lock", "");
    RecordingSurface surface;
    surface.messageCheckValue = 1;
    TestCleaner cleaner(nullptr, std::make_shared<LocklessFileSystem>(),
                        std::make_shared<WaitingClock>());
    cleaner.SetLockWait(c.lockWaitMs);
    std::string failure;
    try {
      FilterInto(cleaner, surface, dir.Path(), kSmallInput);
    } catch (const PassFailure& stopped) {
      failure = stopped.what();
    }
    EXPECT_EQ(failure,
              c.takenOver ? "" : "db.sds: another pass is writing into " + dir.Path().string())
        << c.what;
    EXPECT_EQ(fs::exists(dir.Path() / kDbOutName), c.takenOver) << c.what;
    EXPECT_EQ(fs::exists(dir.Path() / ".qeldb-lock"), !c.takenOver)
        << c.what << ": the lock file " << (c.takenOver ? "is left behind" : "was taken over");
  }
}

// Temporaries of the tool's naming whose process no longer runs are removed, under the lock,
// by the next writing pass, which says how much it freed; a running pass's are left alone, and
// so is every other file.
TEST(FolderLock, TemporariesOfDeadPassesAreRemovedAndCounted) {
  TempDir dir;
  const std::string dead = std::to_string(UnusedProcessNumber());
  dir.Write(".qeldb-" + dead + "-dbout.sds.a1b2c3", std::string(1000, 'x'));
  dir.Write(".qeldb-" + dead + "-deleted_objects.sds.d4e5f6.old", std::string(234, 'y'));
  dir.Write(".qeldb-" + RunningProcess() + "-dbout.sds.g7h8i9", "a running pass's");
  dir.Write(".dbout.sds.j0k1l2", "not of this naming");
  dir.Write(".qeldb-x-dbout.sds", "not of this naming either");
  const PassResult r = FilterWith(dir.Path(), std::make_shared<OutputFileSystem>());
  EXPECT_EQ(r.failure, "");
  ASSERT_FALSE(r.surface.messages.empty());
  EXPECT_EQ(r.surface.messages.front(),
            (RecordedMessage{dir.Path().string() +
                                 ": removed 2 temporary files left by an interrupted pass (1234 "
                                 "bytes freed)",
                             "", MessageIcon::Information}));
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.Path()))
    left.insert(entry.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{".qeldb-" + RunningProcess() + "-dbout.sds.g7h8i9",
                                         ".dbout.sds.j0k1l2", ".qeldb-x-dbout.sds", kDbOutName,
                                         kDeletedName, kManifestName}));
}

}  // namespace
}  // namespace qel::test
