// One writing pass at a time per output folder.
#pragma once

#include <functional>
#include <string>

#include "held_folder.h"
#include "output_file_system.h"
#include "process_clock.h"

namespace qel {

// Holds the folder's exclusive lock while it lives: a lock of the open folder itself, so no file
// is left behind; where the file system has no such locks, a lock file created exclusively that
// holds the process number and is taken over once that process no longer runs. processes gives
// this process's number, tells whether another's runs, and keeps the time of the wait.
class FolderLock {
 public:
  // Waits up to waitMs for a pass that holds the folder, calling whileWaiting now and then, then
  // fails with "FILE: another pass is writing into FOLDER" (FILE: inputPath). An interrupt stops
  // the wait.
  FolderLock(OutputFileSystem& fs, ProcessClock& processes, const HeldFolder& folder,
             const std::string& inputPath, int waitMs, const std::function<void()>& whileWaiting);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Whether another pass holds the folder now, without waiting and without keeping the lock.
  static bool HeldByAnother(OutputFileSystem& fs, ProcessClock& processes,
                            const HeldFolder& folder);

 private:
  // One try; false while another running pass holds it.
  bool TryLock();
  // One try of the lock file; false while another running pass holds it.
  bool TryLockFile();

  OutputFileSystem& fs_;
  ProcessClock& processes_;
  const HeldFolder& folder_;
  int handle_ = -1;
  bool usesLockFile_ = false;
  bool held_ = false;
};

}  // namespace qel
