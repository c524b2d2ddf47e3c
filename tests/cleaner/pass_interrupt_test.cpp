// An interrupt in each phase of a filter pass: before the swap it stops the pass with the old
// outputs kept and no temporary left; during the swap it waits, and the pass completes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "cleaner_test_support.h"
#include "guarded_pass.h"
#include "interrupt_helpers.h"
#include "interrupts.h"
#include "small_clean.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;

// The order is that of a pass. An interrupt in any phase before kSwapping must end it; one in
// kSwapping must let it finish.
enum class Phase { kWaitingForTheLock, kReading, kPruning, kWriting, kSwapping };

// Sends the interrupt from inside the pass when it reaches its phase.
class Interrupter {
 public:
  Interrupter(Phase phase, int signal) : phase_(phase), signal_(signal) {}
  void At(Phase reached) {
    // A phase is reported many times, once per yield or write for instance, so sent_ limits each
    // case to a single signal.
    if (reached == phase_ && !sent_) {
      sent_ = true;
      // raise returns only after a handler has run, so the signal has already arrived when the
      // hooked call goes on.
      std::raise(signal_);
    }
  }

 private:
  Phase phase_;
  int signal_;
  bool sent_ = false;
};

class InterruptingSurface : public RecordingSurface {
 public:
  InterruptingSurface(Interrupter& interrupter, bool lockHeld)
      : interrupter_(interrupter), lockHeld_(lockHeld) {}
  void YieldToWindow() override {
    RecordingSurface::YieldToWindow();
    // A yield looks the same in both phases, so the case decides which one it reports: with the
    // lock held elsewhere the pass is still waiting for it when it yields.
    interrupter_.At(lockHeld_ ? Phase::kWaitingForTheLock : Phase::kReading);
  }
  void ShowMessage(std::string_view text, MessageIcon icon, std::string_view title) override {
    RecordingSurface::ShowMessage(text, icon, title);
    // Pruning has no hook of its own; this progress message marks it. It is recorded before the
    // signal is raised.
    if (text.find("Removing ships next") != std::string_view::npos)
      interrupter_.At(Phase::kPruning);
  }

 private:
  // Shared with the file system, so both report to one sent_ flag; the Interrupter has to outlive
  // them.
  Interrupter& interrupter_;
  bool lockHeld_;
};

class InterruptingFileSystem : public OutputFileSystem {
 public:
  explicit InterruptingFileSystem(Interrupter& interrupter) : interrupter_(interrupter) {}
  int Write(int handle, const char* data, std::size_t size, std::size_t& written) override {
    // The signal comes before the write, which is still carried out, so a temporary may hold data
    // when the pass stops.
    interrupter_.At(Phase::kWriting);
    return OutputFileSystem::Write(handle, data, size, written);
  }
  int WriteAt(int handle, const char* data, std::size_t size, std::int64_t offset,
              std::size_t& written) override {
    interrupter_.At(Phase::kWriting);
    return OutputFileSystem::WriteAt(handle, data, size, offset, written);
  }
  int RenameIn(int folder, const std::string& from, const std::string& to) override {
    // Only the rename that puts dbout in place counts as the swap. The signal arrives just before
    // it, and the rename must still happen.
    if (to == kDbOutName) interrupter_.At(Phase::kSwapping);
    return OutputFileSystem::RenameIn(folder, from, to);
  }

 private:
  Interrupter& interrupter_;
};

TEST(PassInterrupt, AnInterruptStopsThePassBeforeTheSwapAndWaitsDuringIt) {
  struct Case {
    const char* what;
    Phase phase;
    int signal;
    bool completes;
  };
  const Case cases[] = {
      {"SIGINT while waiting for another pass", Phase::kWaitingForTheLock, SIGINT, false},
      {"SIGTERM while reading", Phase::kReading, SIGTERM, false},
      {"SIGHUP while pruning", Phase::kPruning, SIGHUP, false},
      {"SIGTERM while writing the temporaries", Phase::kWriting, SIGTERM, false},
      {"SIGINT while the outputs are swapped in", Phase::kSwapping, SIGINT, true},
  };
  for (const Case& c : cases) {
    // Has to exist before the signal is raised: the default action of SIGINT, SIGTERM and SIGHUP
    // would end the test process.
    const NotedInterrupts noted;
    TempDir dir;
    dir.Write(kDbOutName, "old dbout");
    dir.Write(kDeletedName, "old deleted");
    const auto before = Snapshot(dir.Path());
    Interrupter interrupter(c.phase, c.signal);
    const bool lockHeld = c.phase == Phase::kWaitingForTheLock;
    // flock ties a lock to the open file description, so this handle can block a pass in the same
    // process that opens the folder itself.
    const int otherPass = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lockHeld) {
      ASSERT_EQ(::flock(otherPass, LOCK_EX), 0);
    }
    InterruptingSurface surface(interrupter, lockHeld);
    TestCleaner cleaner(nullptr, std::make_shared<InterruptingFileSystem>(interrupter));
    const PassOutcome outcome =
        RunGuarded("db.sds", [&] { FilterInto(cleaner, surface, dir.Path(), kSmallInput); });
    ::close(otherPass);

    if (c.completes) {
      EXPECT_EQ(outcome.kind, PassOutcome::Kind::kCompleted) << c.what << ": " << outcome.message;
      EXPECT_EQ(ReadOutputs(dir.Path()).dbout, kSmallKept) << c.what;
      EXPECT_EQ(ReadOutputs(dir.Path()).deleted, kSmallDropped) << c.what;
      // The outputs and their manifest.
      EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 3)
          << c.what << ": something left beside the outputs";
      // Completing the pass must not swallow the signal: it stays pending for the caller to act
      // on.
      EXPECT_EQ(PendingInterrupt(), c.signal) << c.what << ": the interrupt was lost";
      ASSERT_FALSE(surface.messages.empty());
      EXPECT_EQ(surface.messages.back().text, kClosingMessage) << c.what;
    } else {
      EXPECT_EQ(outcome.kind, PassOutcome::Kind::kInterrupted) << c.what << ": " << outcome.message;
      EXPECT_EQ(outcome.signal, c.signal) << c.what;
      EXPECT_EQ(outcome.message, "db.sds: the pass was interrupted (" + SignalName(c.signal) +
                                     "); nothing was written")
          << c.what;
      // Comparing the whole folder checks both that the old outputs are unchanged and that no
      // temporary remains.
      EXPECT_EQ(Snapshot(dir.Path()), before) << c.what;
      for (const auto& message : surface.messages) {
        EXPECT_NE(message.text, kClosingMessage) << c.what;
      }
    }
  }
}

}  // namespace
}  // namespace qel::test
