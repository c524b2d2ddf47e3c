// The file operations outputs are written and committed with: the seam where tests put faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "file_status.h"

namespace qel {

// Each returns 0 (or a byte count) on success and an errno value, negated for Write, on failure.
// Handles are small numbers that only this object gives meaning to.
class OutputFileSystem {
 public:
  virtual ~OutputFileSystem() = default;

  // Creates a unique file from a template ending in "XXXXXX", storing its handle.
  virtual int CreateTemp(std::string& pathTemplate, int& handle);
  // Creates path, which must not exist yet (EEXIST when it does).
  virtual int CreateExclusive(const std::string& path, int& handle);
  virtual long Write(int handle, const char* data, std::size_t size);
  // Writes at an offset without moving the file position.
  virtual long WriteAt(int handle, const char* data, std::size_t size, std::int64_t offset);
  // Asks the system to start writing a range to the disk now, without waiting for it, so the
  // flush at the end has less left to do. Only a hint: it has no result.
  virtual void StartWriteback(int handle, std::int64_t offset, std::int64_t length);
  virtual int ChangeMode(int handle, std::uint32_t mode);
  virtual int ChangeOwner(int handle, std::uint32_t owner, std::uint32_t group);
  virtual int Sync(int handle);
  virtual int Close(int handle);
  // Replaces to, if it exists.
  virtual int Rename(const std::string& from, const std::string& to);
  virtual int Remove(const std::string& path);
  // Follows symbolic links.
  virtual int Status(const std::string& path, FileStatus& status);
  virtual int LinkStatus(const std::string& path, FileStatus& status);
  virtual int ReadLink(const std::string& path, std::string& target);
  // A file read whole from the disk, piece by piece, into sink.
  virtual int ReadWhole(const std::string& path, const std::function<void(std::string_view)>& sink);
  // A small file read whole (a journal, a lock file).
  virtual int ReadSmallFile(const std::string& path, std::string& bytes);
  // The names in a folder, without "." and "..".
  virtual int ListFolder(const std::string& folder, std::vector<std::string>& names);
  // Whether a file can be created in the folder (tried, not only read off the permissions).
  virtual int CanWrite(const std::string& folder);
  virtual int SyncFolder(const std::string& folder);
  // Takes an exclusive lock of the folder itself without waiting: EWOULDBLOCK while another
  // holds it; another error where the file system has no such locks.
  virtual int LockFolder(const std::string& folder, int& handle);
  virtual void UnlockFolder(int handle);
  // The permissions a plainly created file gets (0666 less the umask).
  virtual std::uint32_t NewFileMode();
  virtual long CurrentProcess();
  // False only when no process of that number exists.
  virtual bool ProcessRunning(long process);
  virtual std::int64_t NowNs();
  // Waits a little, for a lock held by another pass.
  virtual void Pause(int milliseconds);
};

}  // namespace qel
