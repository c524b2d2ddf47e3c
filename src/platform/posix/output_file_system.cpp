// The output file operations on a POSIX system.
#include "output_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "posix_status.h"

namespace qel {

// Each operation makes its system calls and hands failure back as a value: an errno where 0 means
// success, or a negated errno from the two writes, whose other results are byte counts. Handles
// are plain descriptors that the caller owns and must give back through Close, or UnlockFolder for
// a folder lock. They are opened close-on-exec, so a program started from this one does not
// inherit them. No state is kept between calls, so the order of writing, syncing and renaming is
// the caller's to keep.
int OutputFileSystem::CreateTemp(std::string& pathTemplate, int& handle) {
  // The template must end in XXXXXX; mkostemp writes the chosen name over it, so on success
  // pathTemplate names the new file.
  handle = ::mkostemp(pathTemplate.data(), O_CLOEXEC);
  return handle < 0 ? errno : 0;
}
int OutputFileSystem::CreateExclusive(const std::string& path, int& handle) {
  // O_EXCL makes an existing name fail with EEXIST, even a link that leads nowhere. The umask
  // still narrows 0644.
  handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  return handle < 0 ? errno : 0;
}
long OutputFileSystem::Write(int handle, const char* data, std::size_t size) {
  // One attempt only: fewer than size bytes may be taken, and an interrupted call comes back as
  // -EINTR, so the caller must carry on with the rest.
  const ssize_t n = ::write(handle, data, size);
  return n < 0 ? -errno : static_cast<long>(n);
}
long OutputFileSystem::WriteAt(int handle, const char* data, std::size_t size,
                               std::int64_t offset) {
  const ssize_t n = ::pwrite(handle, data, size, static_cast<off_t>(offset));
  return n < 0 ? -errno : static_cast<long>(n);
}
void OutputFileSystem::StartWriteback(int handle, std::int64_t offset, std::int64_t length) {
#ifdef __linux__
  ::sync_file_range(handle, static_cast<off_t>(offset), static_cast<off_t>(length),
                    SYNC_FILE_RANGE_WRITE);
#else
  (void)handle;
  (void)offset;
  (void)length;
#endif
}
int OutputFileSystem::ChangeMode(int handle, std::uint32_t mode) {
  return ::fchmod(handle, static_cast<mode_t>(mode)) ? errno : 0;
}
int OutputFileSystem::ChangeOwner(int handle, std::uint32_t owner, std::uint32_t group) {
  return ::fchown(handle, static_cast<uid_t>(owner), static_cast<gid_t>(group)) ? errno : 0;
}
int OutputFileSystem::Sync(int handle) { return ::fsync(handle) ? errno : 0; }
int OutputFileSystem::Close(int handle) { return ::close(handle) ? errno : 0; }
int OutputFileSystem::Rename(const std::string& from, const std::string& to) {
  // An existing file at the new name is replaced in one step; across file systems the call fails
  // with EXDEV.
  return ::rename(from.c_str(), to.c_str()) ? errno : 0;
}
int OutputFileSystem::Remove(const std::string& path) { return ::unlink(path.c_str()) ? errno : 0; }
int OutputFileSystem::Status(const std::string& path, FileStatus& status) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errno;
  status = ToFileStatus(info);
  return 0;
}
int OutputFileSystem::LinkStatus(const std::string& path, FileStatus& status) {
  struct stat info {};
  // A link is not followed, so one whose target is gone succeeds here, where Status gives ENOENT.
  if (::lstat(path.c_str(), &info) != 0) return errno;
  status = ToFileStatus(info);
  return 0;
}
int OutputFileSystem::ReadLink(const std::string& path, std::string& target) {
  std::string buffer(4096, '\0');
  const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
  if (n < 0) return errno;
  // readlink adds no closing zero; its count is the only mark of where the target ends.
  buffer.resize(static_cast<std::size_t>(n));
  target = std::move(buffer);
  return 0;
}
int OutputFileSystem::ReadWhole(const std::string& path,
                                const std::function<void(std::string_view)>& sink) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  // On a page boundary: the system copies into a buffer that is not several times slower.
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  constexpr std::size_t kPage = 4096;
  // The spare page is room for aligning: if storage begins 16 bytes past a page boundary, buffer
  // starts 4080 bytes in and a whole piece still fits.
  std::vector<char> storage(kPiece + kPage);
  void* start = storage.data();
  std::size_t room = storage.size();
  char* const buffer = static_cast<char*>(std::align(kPage, kPiece, start, room));
  int error = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, kPiece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    // The view holds only during the call, as the next read overwrites buffer. After a read error
    // the sink has already had the earlier pieces.
    sink(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  ::close(fd);
  return error;
}
int OutputFileSystem::ReadSmallFile(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  bytes.clear();
  char buffer[4096];
  int error = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    // The size is tested before the append: with full reads, 1,048,576 bytes is not yet over, so
    // one more piece goes in and a longer file is cut at 1,052,672, still returning 0.
    if (n <= 0 || bytes.size() > (std::size_t{1} << 20)) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return error;
}
int OutputFileSystem::ListFolder(const std::string& folder, std::vector<std::string>& names) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return errno;
  names.clear();
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return 0;
}
int OutputFileSystem::CanWrite(const std::string& folder) {
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return errno;
  // The permission bits do not bind every user (root) nor every file system: try it.
  std::string probe = folder + "/.qeldb-" + std::to_string(::getpid()) + "-probe.XXXXXX";
  const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  ::unlink(probe.c_str());
  return 0;
}
int OutputFileSystem::SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // The result is taken before close, which could change errno.
  const int result = ::fsync(fd) ? errno : 0;
  ::close(fd);
  return result;
}
int OutputFileSystem::LockFolder(const std::string& folder, int& handle) {
  handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return errno;
  // flock ties the lock to this opening of the folder, so a second LockFolder in the same process
  // is refused too.
  while (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int error = errno == EAGAIN ? EWOULDBLOCK : errno;
    ::close(handle);
    // UnlockFolder ignores -1, so it may follow a failed lock.
    handle = -1;
    return error;
  }
  return 0;
}
void OutputFileSystem::UnlockFolder(int handle) {
  if (handle >= 0) ::close(handle);  // closing the folder releases its lock
}
std::uint32_t OutputFileSystem::NewFileMode() {
  // The mask can only be read by setting it, hence the second call to put it back. A mask of 022
  // gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}
long OutputFileSystem::CurrentProcess() { return static_cast<long>(::getpid()); }
bool OutputFileSystem::ProcessRunning(long process) {
  // Signal 0 only tests for the process; EPERM means it exists under another user. Zero and
  // negative numbers would address process groups, so they are ruled out first.
  return process > 0 && (::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH);
}
std::int64_t OutputFileSystem::NowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // Widened before multiplying, so the product is 64-bit; same scale as modifiedNs.
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}
void OutputFileSystem::Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace qel
