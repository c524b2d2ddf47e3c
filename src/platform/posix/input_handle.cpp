// The input file on a POSIX system.
#include "input_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "posix_status.h"

namespace qel {

const int kHeldByAnotherProgram = -1;  // POSIX locks never stop a read-only open

int InputHandle::Open(const std::string& path, FileStatus& status) {
  Close();
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  status = ToFileStatus(info);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  handle_ = fd;
  return 0;
}

long InputHandle::ReadAt(char* data, std::size_t size, std::int64_t offset) const {
  for (;;) {
    const ssize_t n = ::pread(static_cast<int>(handle_), data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    return n < 0 ? -errno : static_cast<long>(n);
  }
}

int InputHandle::Status(FileStatus& status) const {
  struct stat info {};
  if (::fstat(static_cast<int>(handle_), &info) != 0) return errno;
  status = ToFileStatus(info);
  return 0;
}

void InputHandle::Close() {
  if (handle_ != -1) ::close(static_cast<int>(handle_));
  handle_ = -1;
}

int StatusOfPath(const std::string& path, FileStatus& status) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errno;
  status = ToFileStatus(info);
  return 0;
}

}  // namespace qel
