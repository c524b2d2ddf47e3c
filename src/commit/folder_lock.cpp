// The output folder's lock.
#include "folder_lock.h"

#include <cerrno>
#include <charconv>

#include "output_failure.h"
#include "output_names.h"
#include "pass_interrupted.h"

namespace qel {

namespace {
constexpr int kPollMs = 20;
// A lock file with no process number is one whose maker died between creating and writing it.
constexpr std::int64_t kEmptyLockFileStaleNs = std::int64_t{10} * 1'000'000'000;
const std::string kLockFile(kLockFileName);
}  // namespace

FolderLock::FolderLock(OutputFileSystem& fs, ProcessClock& processes, const HeldFolder& folder,
                       const std::string& inputPath, int waitMs,
                       const std::function<void()>& whileWaiting)
    : fs_(fs), processes_(processes), folder_(folder) {
  const std::int64_t deadline = processes_.NowNs() + std::int64_t{waitMs} * 1'000'000;
  while (!TryLock()) {
    if (processes_.NowNs() >= deadline)
      throw OutputFailure(inputPath, "another pass is writing into " + ShownName(folder_.Path()));
    if (whileWaiting) whileWaiting();
    StopIfInterrupted();
    processes_.Pause(kPollMs);
  }
  held_ = true;
}

FolderLock::~FolderLock() {
  if (!held_) return;
  if (usesLockFile_)
    fs_.RemoveIn(folder_.Handle(), kLockFile);
  else
    fs_.UnlockFolder(handle_);
}

bool FolderLock::HeldByAnother(OutputFileSystem& fs, ProcessClock& processes,
                               const HeldFolder& folder) {
  int lock = -1;
  const int error = fs.LockFolder(folder.Handle(), lock);
  if (error == 0) fs.UnlockFolder(lock);
  if (error != EWOULDBLOCK && error != 0) {
    // No such locks here: a lock file of a running pass tells.
    std::string text;
    long process = 0;
    if (fs.ReadSmallFileIn(folder.Handle(), kLockFile, text) != 0) return false;
    const auto [end, parsed] = std::from_chars(text.data(), text.data() + text.size(), process);
    return parsed == std::errc() && end != text.data() && processes.ProcessRunning(process);
  }
  return error == EWOULDBLOCK;
}

bool FolderLock::TryLock() {
  if (!usesLockFile_) {
    const int error = fs_.LockFolder(folder_.Handle(), handle_);
    if (error == 0) return true;
    if (error == EWOULDBLOCK) return false;
    usesLockFile_ = true;  // no such locks here: a lock file
  }
  return TryLockFile();
}

bool FolderLock::TryLockFile() {
  int handle = -1;
  const int error = fs_.CreateExclusiveIn(folder_.Handle(), kLockFile, handle);
  if (error == 0) {
    const std::string text = std::to_string(processes_.CurrentProcess()) + "\n";
    std::size_t written = 0;
    int writeError = fs_.Write(handle, text.data(), text.size(), written);
    fs_.Close(handle);
    // A few bytes that do not all go at once find the disk full.
    if (!writeError && written != text.size()) writeError = ENOSPC;
    if (writeError) {
      fs_.RemoveIn(folder_.Handle(), kLockFile);
      throw OutputFailure(folder_.Path(), "the output folder cannot be written", writeError);
    }
    return true;
  }
  if (error != EEXIST)
    throw OutputFailure(folder_.Path(), "the output folder cannot be locked", error);
  std::string text;
  if (fs_.ReadSmallFileIn(folder_.Handle(), kLockFile, text) != 0)
    return false;  // removed meanwhile: try again
  long process = 0;
  const auto [end, parsed] = std::from_chars(text.data(), text.data() + text.size(), process);
  bool stale = false;
  if (parsed == std::errc() && end != text.data()) {
    stale = !processes_.ProcessRunning(process);
  } else {
    FileStatus status;
    stale = fs_.StatusIn(folder_.Handle(), kLockFile, status) == 0 &&
            processes_.NowNs() - status.modifiedNs > kEmptyLockFileStaleNs;
  }
  if (stale) fs_.RemoveIn(folder_.Handle(), kLockFile);  // its pass was killed: take it over
  return false;
}

}  // namespace qel
