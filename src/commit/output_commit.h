// Writing a set of output files whole or not at all, replaced together under the output
// folder's lock, with a journal that lets a later pass finish or undo a commit cut short.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commit_journal.h"
#include "folder_lock.h"
#include "output_file_system.h"
#include "output_targets.h"
#include "process_clock.h"

namespace qel {

// One output file: its name and the pieces written back to back.
struct OutputFile {
  std::filesystem::path target;
  std::vector<std::string_view> pieces;
};

// Takes the bytes of an output set as they are produced. Each file is a row of regions of known
// length; each region is filled from its start, in order, while the regions fill in any order
// (a pass that reads its input once sends each record straight to its place).
class OutputSink {
 public:
  virtual void Append(std::size_t file, std::size_t region, std::string_view bytes) = 0;

 protected:
  ~OutputSink() = default;
};

// The length of a file's last region when it is known only once it is written.
inline constexpr std::int64_t kOpenEnded = -1;

struct OutputLayout {
  // For each file, in the order of the names, the lengths of its regions.
  std::vector<std::vector<std::int64_t>> regions;
  // Sends every byte of the set to the sink. Called once to write the files, and once more only
  // when a written file reads back wrong, to find the first byte that differs.
  std::function<void(OutputSink&)> produce;
};

// Built with designated initialisers: every member left out keeps its default.
struct CommitOptions {
  // How long a pass waits for another that is writing into the same folder.
  int lockWaitMs = 5000;
  // Called now and then while it waits (the window keeps painting).
  std::function<void()> whileWaiting{};
  // Told what was found and mended in the folder (PATH, REASON): an interrupted commit finished
  // or undone, temporaries of killed passes removed.
  std::function<void(const std::string&, const std::string&)> notice{};
  // The last check before anything is replaced; it throws to stop the commit.
  std::function<void()> beforeSwap{};
  // Each written file is read back from the disk and checked before anything is replaced (off
  // only to measure what the check costs).
  bool verify = true;
  // Told how far the check has read: "Checking", bytes read of all the files' bytes.
  std::function<void(std::string_view, std::int64_t, std::int64_t)> progress{};
  // The name failures give the input by, where it has no path to give ("(standard input)");
  // with neither, they name the first output.
  std::string inputName{};
  // The processes and the clock the commit names its files by and waits with; the system's when
  // empty.
  std::shared_ptr<ProcessClock> processes{};
};

// An output set from the folder check to the end of its commit. Creating it follows the names'
// trusted links, locks the output folder and every folder they lead into, finishes or undoes a
// commit that was interrupted there, removes temporaries left by killed passes and checks every
// target (CheckTargets). Commit then writes each file to a temporary file
// beside its target, flushed to disk, and swaps them all in: a failure, an interrupt or a crash
// at any point leaves the whole old set or the whole new set. A target that is a symbolic link
// keeps its link; a replaced file keeps its mode (and, for root, its owner and group), a new one
// gets 0666 less the umask. Throws OutputFailure naming the file and the reason.
class OutputCommit {
 public:
  OutputCommit(OutputFileSystem& fs, std::filesystem::path folder,
               std::vector<std::filesystem::path> names, std::string inputPath,
               CommitOptions options = {});
  ~OutputCommit();
  OutputCommit(const OutputCommit&) = delete;
  OutputCommit& operator=(const OutputCommit&) = delete;

  // files in the order of the names given at the start.
  void Commit(const std::vector<OutputFile>& files);
  // The set as its layout produces it.
  void Commit(const OutputLayout& layout);

 private:
  void Repair();

  OutputFileSystem& fs_;
  std::filesystem::path folder_;
  std::vector<std::filesystem::path> names_;
  std::vector<std::string> outputs_;  // the names a journal found here may name
  std::string inputPath_;
  CommitOptions options_;
  std::shared_ptr<ProcessClock> processes_;
  TargetFolders folders_;
  std::vector<OutputTarget> targets_;
  std::vector<std::unique_ptr<FolderLock>> locks_;
};

// What a commit of these names would meet, found as a dry run must: every refusal the commit
// would make before writing is thrown as it throws it, and nothing is created, repaired or
// waited for. processes tells whether the pass a lock file names still runs.
struct CommitOutlook {
  Pending pending = Pending::kNone;  // what the commit would do first with a journal there
  bool writableUnchecked = false;    // whether the folders can be written only a write tells
  bool lockHeld = false;             // another pass is writing there now (its journal not judged)
};
CommitOutlook LookAtCommit(OutputFileSystem& fs, ProcessClock& processes,
                           const std::filesystem::path& folder,
                           const std::vector<std::filesystem::path>& names,
                           const std::string& inputPath);

}  // namespace qel
