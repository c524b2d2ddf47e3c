// A pass that dies at any step of writing and committing its outputs: the next pass into the
// folder finds the whole old set or the whole new set, and nothing left beside it.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>

#include "cleaner_test_support.h"
#include "interrupt_helpers.h"
#include "output_commit.h"
#include "small_clean.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;

struct SimulatedCrash {};

// The real file operations until step crashAt; there the process "dies": that operation and
// every one after it does nothing, as if the process were gone, except that its files are
// closed and its folder lock released, as the system does for a dead process.
class CrashingFileSystem : public OutputFileSystem {
 public:
  explicit CrashingFileSystem(std::optional<int> crashAt) : crashAt_(crashAt) {}
  int Steps() const { return steps_; }

  int CreateTempIn(int f, std::string& t, int& h) override {
    return Step() ? EIO : Opened(OutputFileSystem::CreateTempIn(f, t, h), h);
  }
  int CreateExclusiveIn(int f, const std::string& n, int& h) override {
    return Step() ? EIO : Opened(OutputFileSystem::CreateExclusiveIn(f, n, h), h);
  }
  int Write(int h, const char* d, std::size_t n, std::size_t& w) override {
    w = 0;
    return Step() ? EIO : OutputFileSystem::Write(h, d, n, w);
  }
  int WriteAt(int h, const char* d, std::size_t n, std::int64_t at, std::size_t& w) override {
    w = 0;
    return Step() ? EIO : OutputFileSystem::WriteAt(h, d, n, at, w);
  }
  int ChangeMode(int h, std::uint32_t m) override {
    return Step() ? EIO : OutputFileSystem::ChangeMode(h, m);
  }
  int Sync(int h) override { return Step() ? EIO : OutputFileSystem::Sync(h); }
  int Close(int h) override {
    const bool dead = Step();
    if (open_.erase(h) == 0) return EIO;  // closed when the process died
    const int error = OutputFileSystem::Close(h);
    return dead ? EIO : error;
  }
  int RenameIn(int d, const std::string& f, const std::string& t) override {
    return Step() ? EIO : OutputFileSystem::RenameIn(d, f, t);
  }
  int RemoveIn(int d, const std::string& n) override {
    return Step() ? EIO : OutputFileSystem::RemoveIn(d, n);
  }
  int SyncFolderIn(int d) override { return Step() ? EIO : OutputFileSystem::SyncFolderIn(d); }

 private:
  // True once the process is dead; throws at the moment it dies.
  bool Step() {
    if (dead_) return true;
    if (crashAt_ && steps_ == *crashAt_) {
      dead_ = true;
      // Its files are closed with it (Windows keeps the name of an open file).
      for (const int h : open_) OutputFileSystem::Close(h);
      open_.clear();
      throw SimulatedCrash{};
    }
    ++steps_;
    return false;
  }

  int Opened(int error, const int& h) {  // h read after the call that sets it
    if (error == 0) open_.insert(h);
    return error;
  }

  std::optional<int> crashAt_;
  std::set<int> open_;
  int steps_ = 0;
  bool dead_ = false;
};

// The pass that dies is another process than the one that comes after it.
class DyingProcess : public ProcessClock {
 public:
  long CurrentProcess() override { return UnusedProcessNumber(); }
};

// What the folder holds, in words: each output (and the manifest) as "old", "new" or "(none)",
// and any other entry by name.
std::string Describe(const fs::path& folder, const std::string& newManifest) {
  std::string text;
  for (const auto& [name, fresh] : {std::pair{kDbOutName, kSmallKept},
                                    {kDeletedName, kSmallDropped},
                                    {kManifestName, newManifest}}) {
    const fs::path file = folder / name;
    std::string contents = fs::exists(file) ? ReadWholeFile(file) : "(none)";
    if (contents == fresh) contents = "new";
    if (contents.rfind("old ", 0) == 0) contents = "old";
    text += std::string(name) + " " + contents + "; ";
  }
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != kDbOutName && name != kDeletedName && name != kManifestName)
      text += "left: " + name + "; ";
  }
  return text;
}

TEST(CommitCrash, AfterACrashAtAnyStepTheNextPassFindsTheOldSetOrTheNewOne) {
  // How many steps a pass takes when nothing goes wrong.
  int steps = 0;
  std::string manifest;
  {
    TempDir dir;
    auto counting = std::make_shared<CrashingFileSystem>(std::nullopt);
    TestCleaner cleaner(nullptr, counting, std::make_shared<DyingProcess>());
    RecordingSurface surface;
    FilterInto(cleaner, surface, dir.Path(), kSmallInput);
    steps = counting->Steps();
    manifest = ReadWholeFile(dir.Path() / kManifestName);
  }
  ASSERT_GT(steps, 10);

  struct OldSet {
    const char* what;
    std::optional<std::string> dbout, deleted;  // none: the output did not exist
  };
  const OldSet olds[] = {
      {"both old files", "old dbout", "old deleted"},
      {"no old files", std::nullopt, std::nullopt},
      {"only an old dbout.sds", "old dbout", std::nullopt},
  };
  for (const OldSet& old : olds) {
    TempDir expectOld;
    if (old.dbout) expectOld.Write(kDbOutName, *old.dbout);
    if (old.deleted) expectOld.Write(kDeletedName, *old.deleted);
    TempDir expectNew;
    expectNew.Write(kDbOutName, kSmallKept);
    expectNew.Write(kDeletedName, kSmallDropped);
    expectNew.Write(kManifestName, manifest);
    const std::string oldSet = Describe(expectOld.Path(), manifest);
    const std::string newSet = Describe(expectNew.Path(), manifest);
    int foundOld = 0, foundNew = 0;
    // The folder left where it was, and moved elsewhere before the next pass: the journal names
    // the folder's own files, so both recover alike.
    for (const bool moved : {false, true}) {
      for (int crashAt = 0; crashAt < steps; ++crashAt) {
        TempDir dir;
        const fs::path out = dir.Path() / "out";
        fs::create_directory(out);
        if (old.dbout) dir.Write("out/" + std::string(kDbOutName), *old.dbout);
        if (old.deleted) dir.Write("out/" + std::string(kDeletedName), *old.deleted);
        const std::string where = std::string(old.what) + (moved ? ", folder moved" : "") +
                                  ", crash at step " + std::to_string(crashAt);
        {
          TestCleaner cleaner(nullptr, std::make_shared<CrashingFileSystem>(crashAt),
                              std::make_shared<DyingProcess>());
          RecordingSurface surface;
          surface.messageCheckValue = 1;
          EXPECT_THROW(FilterInto(cleaner, surface, out, kSmallInput), SimulatedCrash) << where;
        }
        const fs::path next = moved ? dir.Path() / "moved" : out;
        if (moved) fs::rename(out, next);
        // The next writing pass into the folder mends it before anything else.
        OutputFileSystem real;
        std::vector<std::string> notices;
        OutputCommit mend(real, next, {next / kDbOutName, next / kDeletedName}, "",
                          {.notice = [&](const std::string&, const std::string& reason) {
                            notices.push_back(reason);
                          }});
        const std::string found = Describe(next, manifest);
        foundOld += found == oldSet;
        foundNew += found == newSet;
        EXPECT_TRUE(found == oldSet || found == newSet)
            << where << " of " << steps << ": the folder holds " << found
            << "\n  old set: " << oldSet << "\n  new set: " << newSet;
        // What the notice says is what happened.
        for (const std::string& notice : notices) {
          if (notice.find("was completed") != std::string::npos) {
            EXPECT_EQ(found, newSet) << where << ": " << notice;
          }
          if (notice.find("was undone") != std::string::npos) {
            EXPECT_EQ(found, oldSet) << where << ": " << notice;
          }
        }
      }
    }
    // Both outcomes occur: early crashes keep the old set, late ones complete the new one.
    EXPECT_GT(foundOld, 0) << old.what;
    EXPECT_GT(foundNew, 0) << old.what;
  }
}

}  // namespace
}  // namespace qel::test
