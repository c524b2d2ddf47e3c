// Loading the input database file whole into memory, read-only.
#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "parse_failure.h"

namespace qel {

namespace {
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

[[noreturn]] void FailOpen(const std::string& path, const std::string& what, int error) {
  throw ParseFailure(path, std::nullopt, what + ": " + std::strerror(error));
}

// Opens the file read-only and checks that it is a regular file; returns its descriptor and size.
std::int64_t OpenRegularFile(const std::string& path, FileDescriptor& fd) {
  if (path.empty()) throw ParseFailure("(no file name)", std::nullopt, "no input file was chosen");
  fd.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) FailOpen(path, "cannot open the file", errno);
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) FailOpen(path, "cannot take the file's length", errno);
  if (S_ISDIR(info.st_mode))
    throw ParseFailure(path, std::nullopt, "is a folder, not a database file");
  if (!S_ISREG(info.st_mode)) throw ParseFailure(path, std::nullopt, "is not a regular file");
  return static_cast<std::int64_t>(info.st_size);
}
}  // namespace

ByteSource OpenStreamingInput(const std::string& path) {
  FileDescriptor fd(-1);
  const std::int64_t size = OpenRegularFile(path, fd);
  return ByteSource::Streaming(fd.Release(), size);
}

ByteSource LoadInputFile(const std::string& path) {
  FileDescriptor fd(-1);
  const std::int64_t expected = OpenRegularFile(path, fd);
  ByteBuffer bytes(static_cast<std::size_t>(expected));
  std::int64_t got = 0;
  // The file may shrink while it is read; take what is there.
  while (got < expected) {
    const ssize_t n =
        ::read(fd.Get(), bytes.Data() + got, static_cast<std::size_t>(expected - got));
    if (n < 0) {
      if (errno == EINTR) continue;
      FailOpen(path, "cannot read the file", errno);
    }
    if (n == 0) break;
    got += n;
  }
  return ByteSource(std::move(bytes), got);
}

}  // namespace qel
