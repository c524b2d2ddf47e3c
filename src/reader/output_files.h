// Writing output files whole or not at all, and the two outputs of a clean together.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// The file operations the outputs are written with. Each returns 0 (or a byte count) on
// success and an errno value, negated for Write, on failure. Tests put faults in them.
class OutputFileSystem {
 public:
  virtual ~OutputFileSystem() = default;
  // Creates a unique file from a mkstemp template, storing its descriptor.
  virtual int CreateTemp(std::string& pathTemplate, int& fd);
  virtual long Write(int fd, const char* data, std::size_t size);
  virtual int ChangeMode(int fd, mode_t mode);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const std::string& from, const std::string& to);
  virtual int Link(const std::string& from, const std::string& to);
  virtual int Remove(const std::string& path);
  // Follows symbolic links.
  virtual int Status(const std::string& path, struct stat& info);
  virtual int LinkStatus(const std::string& path, struct stat& info);
  virtual int ReadLink(const std::string& path, std::string& target);
  // Whether a file can be created in the folder (tried, not only read off the permissions).
  virtual int CanWrite(const std::string& folder);
  virtual int SyncFolder(const std::string& folder);
};

// One output file: its name and the pieces written back to back.
struct OutputFile {
  std::filesystem::path target;
  std::vector<std::string_view> pieces;
};

// Checks that folder exists, is a folder and can be written; throws ParseFailure naming it.
void CheckOutputFolder(OutputFileSystem& fs, const std::filesystem::path& folder);

// Writes every file to a temporary file beside its target, flushed to disk, then renames them
// over their targets together: a failure leaves all the old files or all the new ones, and
// throws ParseFailure naming the file and the reason. A target that is a symbolic link keeps
// its link; a replaced file keeps its mode, a new one gets 0666 less the umask. A target that
// is the input file itself (same device and inode) is refused before anything is written.
void WriteOutputsTogether(OutputFileSystem& fs, const std::vector<OutputFile>& files,
                          const std::string& inputPath);

}  // namespace qel
