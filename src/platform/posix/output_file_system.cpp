// The output file operations on a POSIX system.
#include "output_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <random>
#include <vector>

#include "posix_status.h"

namespace qel {

namespace {

// Fills the trailing "XXXXXX" of a name with letters and digits, different on every call.
void FillTemplate(std::string& name) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // The shift binds tighter than the xor, so the process number lands in the upper 32 bits and the
  // random device's 32 bits stay in the lower. Each thread keeps its own generator, so no lock is
  // needed.
  thread_local std::mt19937_64 bits(std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())
                                                                 << 32);
  // One 64-bit draw feeds all six places as base-62 digits: 62^6 is about 5.7e10, far below 2^64.
  // The name must have at least six characters, or size() - 6 wraps around; CreateTempIn checks
  // that first.
  std::uint64_t value = bits();
  for (std::size_t i = name.size() - 6; i < name.size(); ++i) {
    name[i] = kLetters[value % 62];
    value /= 62;
  }
}

int ReadAll(int fd, std::size_t limit, std::string& bytes) {
  bytes.clear();
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal came before any byte was read: nothing is lost, so the read is simply made again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0 || bytes.size() > limit) return 0;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

int OutputFileSystem::OpenFolder(const std::string& path, int& folder) {
  // O_DIRECTORY makes a path that leads to anything but a folder fail with ENOTDIR instead of
  // yielding a handle the other calls cannot use.
  folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return folder < 0 ? errno : 0;
}
void OutputFileSystem::CloseFolder(int folder) {
  if (folder >= 0) ::close(folder);
}
int OutputFileSystem::FolderStatus(int folder, FileStatus& status) {
  struct stat info {};
  if (::fstat(folder, &info) != 0) return errno;
  status = ToFileStatus(info);
  return 0;
}
int OutputFileSystem::RealPathOf(int folder, std::string& path) {
#ifdef __linux__
  // The system keeps each open folder's place under /proc, moves and links accounted for.
  std::string buffer(4096, '\0');
  const std::string self = "/proc/self/fd/" + std::to_string(folder);
  const ssize_t n = ::readlink(self.c_str(), buffer.data(), buffer.size());
  // readlink adds no terminator and cuts a long text silently, so a result that fills the buffer
  // may be incomplete and counts as not found.
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size() || buffer[0] != '/') return ENOENT;
  buffer.resize(static_cast<std::size_t>(n));
  path = std::move(buffer);
  return 0;
#else
  (void)folder;
  (void)path;
  return ENOSYS;
#endif
}
int OutputFileSystem::CreateTempIn(int folder, std::string& nameTemplate, int& handle) {
  if (nameTemplate.size() < 6 || nameTemplate.compare(nameTemplate.size() - 6, 6, "XXXXXX") != 0)
    return EINVAL;
  // Kept because each attempt overwrites the X's. On success nameTemplate holds the name actually
  // created, which the caller needs for the later rename or removal.
  const std::string pattern = nameTemplate;
  for (int attempt = 0; attempt < 100; ++attempt) {
    nameTemplate = pattern;
    FillTemplate(nameTemplate);
    // O_EXCL lets the system check and create in one step, so a name taken meanwhile gives EEXIST
    // and a new draw. Mode 0600 keeps the file to its owner until ChangeMode says otherwise.
    handle = ::openat(folder, nameTemplate.c_str(),
                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (handle >= 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}
int OutputFileSystem::CreateExclusiveIn(int folder, const std::string& name, int& handle) {
  // With O_EXCL an existing link also counts as existing, even one that leads nowhere. The umask
  // still narrows 0644.
  handle =
      ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  return handle < 0 ? errno : 0;
}
// One system call, not a loop: a short count is a success here, so the caller goes on from data +
// written until all bytes are out.
int OutputFileSystem::Write(int handle, const char* data, std::size_t size, std::size_t& written) {
  const ssize_t n = ::write(handle, data, size);
  written = n < 0 ? 0 : static_cast<std::size_t>(n);
  return n < 0 ? errno : 0;
}
int OutputFileSystem::WriteAt(int handle, const char* data, std::size_t size, std::int64_t offset,
                              std::size_t& written) {
  const ssize_t n = ::pwrite(handle, data, size, static_cast<off_t>(offset));
  written = n < 0 ? 0 : static_cast<std::size_t>(n);
  return n < 0 ? errno : 0;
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
  // Unlike the mode given when a file is created, this one is not narrowed by the umask.
  return ::fchmod(handle, static_cast<mode_t>(mode)) ? errno : 0;
}
int OutputFileSystem::ChangeOwner(int handle, std::uint32_t owner, std::uint32_t group) {
  return ::fchown(handle, static_cast<uid_t>(owner), static_cast<gid_t>(group)) ? errno : 0;
}
int OutputFileSystem::Sync(int handle) { return ::fsync(handle) ? errno : 0; }
int OutputFileSystem::Close(int handle) { return ::close(handle) ? errno : 0; }
int OutputFileSystem::RenameIn(int folder, const std::string& from, const std::string& to) {
  // Both names are in the same folder, so the rename replaces in one step: whoever opens the
  // target name gets the old file or the new one, never a mixture.
  return ::renameat(folder, from.c_str(), folder, to.c_str()) ? errno : 0;
}
int OutputFileSystem::RemoveIn(int folder, const std::string& name) {
  return ::unlinkat(folder, name.c_str(), 0) ? errno : 0;
}
int OutputFileSystem::StatusIn(int folder, const std::string& name, FileStatus& status) {
  struct stat info {};
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  status = ToFileStatus(info);
  return 0;
}
int OutputFileSystem::ReadLinkIn(int folder, const std::string& name, std::string& target) {
  std::string buffer(4096, '\0');
  const ssize_t n = ::readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
  if (n < 0) return errno;
  // The link's text comes without a terminator; only n tells where it ends.
  buffer.resize(static_cast<std::size_t>(n));
  target = std::move(buffer);
  return 0;
}
int OutputFileSystem::ReadWholeIn(int folder, const std::string& name,
                                  const std::function<void(std::string_view)>& sink) {
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  // On a page boundary: the system copies into a buffer that is not several times slower.
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  constexpr std::size_t kPage = 4096;
  // One page more than a piece leaves room to align: the start moves by at most 4095 bytes, so a
  // whole piece still fits and std::align cannot return null.
  std::vector<char> storage(kPiece + kPage);
  void* start = storage.data();
  std::size_t room = storage.size();
  char* const buffer = static_cast<char*>(std::align(kPage, kPiece, start, room));
  int error = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, kPiece);
    if (n < 0 && errno == EINTR) continue;
    // Taken before close can change errno. Pieces read before the error have already gone to sink,
    // so the caller must discard what it built from them when this fails.
    if (n < 0) error = errno;
    if (n <= 0) break;
    sink(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  ::close(fd);
  return error;
}
int OutputFileSystem::ReadSmallFileIn(int folder, const std::string& name, std::string& bytes) {
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ReadAll(fd, std::size_t{1} << 20, bytes);
  ::close(fd);
  return error;
}
int OutputFileSystem::ListFolderIn(int folder, std::vector<std::string>& names) {
  // The listing takes a descriptor of its own: closing it must leave the folder open.
  const int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return errno;
  // On success dir takes over own, and closedir closes it; only when this fails must own be closed
  // here.
  DIR* dir = ::fdopendir(own);
  if (!dir) {
    const int error = errno;
    ::close(own);
    return error;
  }
  names.clear();
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return 0;
}
int OutputFileSystem::CanWriteIn(int folder) {
  // Not looked at here: the probe below settles what the access check leaves open.
  bool certain = false;
  if (const int error = LooksWritableIn(folder, certain)) return error;
  // The permission bits do not bind every user (root) nor every file system: try it.
  std::string probe = ".qeldb-" + std::to_string(::getpid()) + "-probe.XXXXXX";
  int fd = -1;
  if (const int error = CreateTempIn(folder, probe, fd)) return error;
  ::close(fd);
  ::unlinkat(folder, probe.c_str(), 0);
  return 0;
}
int OutputFileSystem::LooksWritableIn(int folder, bool& certain) {
  // For root a pass of the check below proves little, as permission bits do not bind it.
  certain = ::geteuid() != 0;
  struct statvfs volume {};
  if (::fstatvfs(folder, &volume) == 0 && (volume.f_flag & ST_RDONLY)) return EROFS;
  // Creating a name in a folder takes both write and search permission. AT_EACCESS asks for the
  // effective user, as a real write would, instead of the real one.
  return ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) ? errno : 0;
}
// A rename or removal changes the folder, not the file, so it is the folder that must be flushed
// for the change to survive a crash.
int OutputFileSystem::SyncFolderIn(int folder) { return ::fsync(folder) ? errno : 0; }
int OutputFileSystem::LockFolder(int folder, int& lock) {
  // A description of its own, so that two passes in one process keep each other out too.
  lock = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock < 0) return errno;
  while (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // The two names may stand for different numbers on some systems; callers need to test only
    // EWOULDBLOCK.
    const int error = errno == EAGAIN ? EWOULDBLOCK : errno;
    ::close(lock);
    // A later UnlockFolder then does nothing, instead of closing a descriptor number that may by
    // then belong to another file.
    lock = -1;
    return error;
  }
  return 0;
}
void OutputFileSystem::UnlockFolder(int lock) {
  if (lock >= 0) ::close(lock);  // closing the folder releases its lock
}
int OutputFileSystem::Status(const std::string& path, FileStatus& status) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errno;
  status = ToFileStatus(info);
  return 0;
}
int OutputFileSystem::LinkStatus(const std::string& path, FileStatus& status) {
  struct stat info {};
  // lstat reports the link itself, so a link whose target is gone still has a status here, where
  // Status fails with ENOENT.
  if (::lstat(path.c_str(), &info) != 0) return errno;
  status = ToFileStatus(info);
  return 0;
}
int OutputFileSystem::ReadLink(const std::string& path, std::string& target) {
  std::string buffer(4096, '\0');
  const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
  if (n < 0) return errno;
  buffer.resize(static_cast<std::size_t>(n));
  target = std::move(buffer);
  return 0;
}
int OutputFileSystem::OwnerOf(const std::string& path, bool followLinks, std::string& owner) {
  struct stat info {};
  if ((followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) return errno;
  owner = std::to_string(info.st_uid);
  return 0;
}
// The same decimal text as OwnerOf gives, so the two can be compared as strings.
std::string OutputFileSystem::CurrentUser() { return std::to_string(::geteuid()); }
bool OutputFileSystem::RunsAsAdministrator() { return ::geteuid() == 0; }
std::uint32_t OutputFileSystem::NewFileMode() {
  // The umask can only be read by setting it, and it belongs to the whole process, so it is put
  // back at once. A mask of 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace qel
