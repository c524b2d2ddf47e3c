// Writing output files whole or not at all.
#include "output_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "parse_failure.h"

namespace qel {

int OutputFileSystem::CreateTemp(std::string& pathTemplate, int& fd) {
  fd = ::mkostemp(pathTemplate.data(), O_CLOEXEC);
  return fd < 0 ? errno : 0;
}
long OutputFileSystem::Write(int fd, const char* data, std::size_t size) {
  const ssize_t n = ::write(fd, data, size);
  return n < 0 ? -errno : static_cast<long>(n);
}
int OutputFileSystem::ChangeMode(int fd, mode_t mode) { return ::fchmod(fd, mode) ? errno : 0; }
int OutputFileSystem::Sync(int fd) { return ::fsync(fd) ? errno : 0; }
int OutputFileSystem::Close(int fd) { return ::close(fd) ? errno : 0; }
int OutputFileSystem::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) ? errno : 0;
}
int OutputFileSystem::Link(const std::string& from, const std::string& to) {
  return ::link(from.c_str(), to.c_str()) ? errno : 0;
}
int OutputFileSystem::Remove(const std::string& path) { return ::unlink(path.c_str()) ? errno : 0; }
int OutputFileSystem::Status(const std::string& path, struct stat& info) {
  return ::stat(path.c_str(), &info) ? errno : 0;
}
int OutputFileSystem::LinkStatus(const std::string& path, struct stat& info) {
  return ::lstat(path.c_str(), &info) ? errno : 0;
}
int OutputFileSystem::ReadLink(const std::string& path, std::string& target) {
  std::string buffer(4096, '\0');
  const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
  if (n < 0) return errno;
  buffer.resize(static_cast<std::size_t>(n));
  target = std::move(buffer);
  return 0;
}
int OutputFileSystem::CanWrite(const std::string& folder) {
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return errno;
  // The permission bits do not bind every user (root) nor every file system: try it.
  std::string probe = folder + "/.qeldb-probe-XXXXXX";
  const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  ::unlink(probe.c_str());
  return 0;
}
int OutputFileSystem::SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int result = ::fsync(fd) ? errno : 0;
  ::close(fd);
  return result;
}

namespace {

[[noreturn]] void FailOn(const std::filesystem::path& file, const std::string& what, int error) {
  throw ParseFailure(file.string(), std::nullopt, what + ": " + std::strerror(error));
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// Where a target name finally leads: a symbolic link is followed, so that the file it points
// to is replaced and the link stays.
std::filesystem::path ResolveLinks(OutputFileSystem& fs, std::filesystem::path path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (fs.LinkStatus(path.string(), info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string target;
    if (const int error = fs.ReadLink(path.string(), target))
      FailOn(path, "cannot read the link", error);
    const std::filesystem::path next(target);
    path = next.is_absolute() ? next : FolderOf(path) / next;
  }
  FailOn(path, "cannot follow the link", ELOOP);
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A file being written beside its target; what is left of it is removed unless committed.
struct PendingFile {
  std::filesystem::path shownName;  // as the user named it
  std::filesystem::path target;     // after links
  mode_t mode = 0;
  bool targetExisted = false;
  std::string temp;    // the new content, until renamed over the target
  std::string backup;  // a second name of the old target, until every rename succeeded
};

class PendingSet {
 public:
  explicit PendingSet(OutputFileSystem& fs) : fs_(fs) {}
  ~PendingSet() {
    for (const auto& p : files_) {
      if (!p.temp.empty()) fs_.Remove(p.temp);
      if (!p.backup.empty()) fs_.Remove(p.backup);
    }
  }
  PendingSet(const PendingSet&) = delete;
  PendingSet& operator=(const PendingSet&) = delete;
  std::vector<PendingFile>& Files() { return files_; }

 private:
  OutputFileSystem& fs_;
  std::vector<PendingFile> files_;
};

void WriteChunk(OutputFileSystem& fs, int fd, std::string_view chunk, const PendingFile& pending) {
  std::size_t done = 0;
  while (done < chunk.size()) {
    const long n = fs.Write(fd, chunk.data() + done, chunk.size() - done);
    if (n == -EINTR) continue;
    if (n < 0) FailOn(pending.shownName, "cannot write the file", static_cast<int>(-n));
    if (n == 0) FailOn(pending.shownName, "cannot write the file", ENOSPC);
    done += static_cast<std::size_t>(n);
  }
}

// Records are small and many: gather them into large writes.
void WriteAll(OutputFileSystem& fs, int fd, const OutputFile& file, const PendingFile& pending) {
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  std::string staging;
  staging.reserve(kChunk);
  for (const std::string_view piece : file.pieces) {
    if (staging.size() + piece.size() > kChunk) {
      WriteChunk(fs, fd, staging, pending);
      staging.clear();
    }
    if (piece.size() >= kChunk)
      WriteChunk(fs, fd, piece, pending);
    else
      staging.append(piece);
  }
  WriteChunk(fs, fd, staging, pending);
}

// Writes, flushes and closes the temporary file of one output.
void WriteTemp(OutputFileSystem& fs, const OutputFile& file, PendingFile& p) {
  std::string name =
      (FolderOf(p.target) / ("." + p.target.filename().string() + ".XXXXXX")).string();
  int fd = -1;
  if (const int error = fs.CreateTemp(name, fd))
    FailOn(p.shownName, "cannot create the file", error);
  p.temp = name;
  int error = 0;
  try {
    WriteAll(fs, fd, file, p);
  } catch (...) {
    fs.Close(fd);
    throw;
  }
  error = fs.ChangeMode(fd, p.mode);
  if (!error) error = fs.Sync(fd);
  const int closeError = fs.Close(fd);
  if (!error) error = closeError;
  if (error) FailOn(p.shownName, "cannot write the file", error);
}

}  // namespace

void CheckOutputFolder(OutputFileSystem& fs, const std::filesystem::path& folder) {
  struct stat info {};
  if (const int error = fs.Status(folder.string(), info))
    FailOn(folder, "the output folder cannot be used", error);
  if (!S_ISDIR(info.st_mode)) FailOn(folder, "the output folder cannot be used", ENOTDIR);
  if (const int error = fs.CanWrite(folder.string()))
    FailOn(folder, "the output folder cannot be written", error);
}

void WriteOutputsTogether(OutputFileSystem& fs, const std::vector<OutputFile>& files,
                          const std::string& inputPath) {
  struct stat input {};
  const bool inputKnown = fs.Status(inputPath, input) == 0;

  PendingSet pending(fs);
  for (const OutputFile& file : files) {
    PendingFile p;
    p.shownName = file.target;
    p.target = ResolveLinks(fs, file.target);
    CheckOutputFolder(fs, FolderOf(p.target));
    struct stat existing {};
    p.mode = NewFileMode();
    if (fs.Status(p.target.string(), existing) == 0) {
      if (inputKnown && existing.st_dev == input.st_dev && existing.st_ino == input.st_ino)
        throw ParseFailure(file.target.string(), std::nullopt,
                           "is the input file itself; it is never written over");
      if (S_ISDIR(existing.st_mode)) FailOn(file.target, "cannot replace the file", EISDIR);
      p.targetExisted = true;
      p.mode = existing.st_mode & 07777;
    }
    // Two names that lead to one file would leave only the second output in it.
    for (const PendingFile& earlier : pending.Files()) {
      struct stat other {};
      const bool sameName = std::filesystem::absolute(earlier.target).lexically_normal() ==
                            std::filesystem::absolute(p.target).lexically_normal();
      const bool sameFile = p.targetExisted && fs.Status(earlier.target.string(), other) == 0 &&
                            other.st_dev == existing.st_dev && other.st_ino == existing.st_ino;
      if (sameName || sameFile)
        throw ParseFailure(file.target.string(), std::nullopt,
                           "is the same file as " + earlier.shownName.string() +
                               "; the two outputs must be two files");
    }
    pending.Files().push_back(p);
  }

  for (std::size_t i = 0; i < files.size(); ++i) WriteTemp(fs, files[i], pending.Files()[i]);

  // Keep each old file under a second name until every new one is in place.
  for (PendingFile& p : pending.Files()) {
    if (!p.targetExisted) continue;
    const std::string backup = p.temp + ".old";
    if (const int error = fs.Link(p.target.string(), backup))
      FailOn(p.shownName, "cannot keep the old file until the new one is in place", error);
    p.backup = backup;
  }
  auto& all = pending.Files();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (const int error = fs.Rename(all[i].temp, all[i].target.string())) {
      for (std::size_t j = 0; j < i; ++j) {  // put back what was already replaced
        if (all[j].targetExisted) {
          // Whether or not the old file could be put back, its second name must stay.
          fs.Rename(all[j].backup, all[j].target.string());
          all[j].backup.clear();
        } else {
          fs.Remove(all[j].target.string());
        }
      }
      FailOn(all[i].shownName, "cannot put the file in place", error);
    }
    all[i].temp.clear();
  }
  for (PendingFile& p : all) {
    if (!p.backup.empty()) fs.Remove(p.backup);
    p.backup.clear();
    fs.SyncFolder(FolderOf(p.target).string());
  }
}

}  // namespace qel
