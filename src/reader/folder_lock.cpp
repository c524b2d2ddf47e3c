// The output folder's lock.
#include "folder_lock.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include "output_names.h"
#include "output_targets.h"
#include "parse_failure.h"
#include "pass_interrupted.h"
#include "utf8_path.h"

namespace qel {

namespace {
// Pause between two tries, so a folder released by another pass is noticed about 20 ms later at
// most, plus the time of a try.
constexpr int kPollMs = 20;
// A lock file with no process number is one whose maker died between creating and writing it.
constexpr std::int64_t kEmptyLockFileStaleNs = std::int64_t{10} * 1'000'000'000;
}  // namespace

// Loops until one of the two locks is won or the time is up. The deadline is looked at only after
// a try, so a waitMs of 0 still gets one.
FolderLock::FolderLock(OutputFileSystem& fs, const std::filesystem::path& folder,
                       const std::string& inputPath, int waitMs,
                       const std::function<void()>& whileWaiting)
    : fs_(fs), folder_(folder), lockFile_(Utf8Of(folder / std::string(kLockFileName))) {
  const std::int64_t deadline = fs_.NowNs() + std::int64_t{waitMs} * 1'000'000;
  for (;;) {
    if (!usesLockFile_) {
      const int error = fs_.LockFolder(Utf8Of(folder_), handle_);
      if (error == 0) break;
      // Stays set for the later rounds and for the destructor; the lock file is tried in this same
      // round.
      if (error != EWOULDBLOCK) usesLockFile_ = true;  // no such locks here: a lock file
    }
    if (usesLockFile_ && TryLockFile()) break;
    if (fs_.NowNs() >= deadline)
      throw ParseFailure(inputPath, std::nullopt,
                         "another pass is writing into " + ShownName(AbsolutePath(folder_)));
    if (whileWaiting) whileWaiting();
    StopIfInterrupted();
    fs_.Pause(kPollMs);
  }
  held_ = true;
}

FolderLock::~FolderLock() {
  if (!held_) return;
  if (usesLockFile_)
    fs_.Remove(lockFile_);
  else
    fs_.UnlockFolder(handle_);
}

// Winning the exclusive create is the only way to true. A leftover file is merely removed here,
// and the caller's next round must win the create itself.
bool FolderLock::TryLockFile() {
  int handle = -1;
  const int error = fs_.CreateExclusive(lockFile_, handle);
  if (error == 0) {
    const std::string text = std::to_string(fs_.CurrentProcess()) + "\n";
    const long written = fs_.Write(handle, text.data(), text.size());
    fs_.Close(handle);
    if (written != static_cast<long>(text.size())) {
      // Left behind, the unfinished file would hold up later passes.
      fs_.Remove(lockFile_);
      // A negative result carries the error number; a short write is reported as a full disk.
      throw ParseFailure(Utf8Of(folder_), std::nullopt,
                         std::string("the output folder cannot be written: ") +
                             std::strerror(written < 0 ? static_cast<int>(-written) : ENOSPC));
    }
    return true;
  }
  if (error != EEXIST)
    throw ParseFailure(Utf8Of(folder_), std::nullopt,
                       std::string("the output folder cannot be locked: ") + std::strerror(error));
  std::string text;
  if (fs_.ReadSmallFile(lockFile_, text) != 0) return false;  // removed meanwhile: try again
  long process = 0;
  const auto [end, parsed] = std::from_chars(text.data(), text.data() + text.size(), process);
  bool stale = false;
  if (parsed == std::errc() && end != text.data()) {
    stale = !fs_.ProcessRunning(process);
  } else {
    FileStatus status;
    // An empty file 3 s old may still be getting its number, so it is respected; at 12 s it is
    // stale.
    stale = fs_.Status(lockFile_, status) == 0 &&
            fs_.NowNs() - status.modifiedNs > kEmptyLockFileStaleNs;
  }
  if (stale) fs_.Remove(lockFile_);  // its pass was killed: take it over on the next try
  return false;
}

}  // namespace qel
