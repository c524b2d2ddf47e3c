// A folder an output pass works in, held open: its files are reached by plain names through it,
// so a folder moved or renamed meanwhile is still the one the pass works in.
#pragma once

#include <filesystem>
#include <string>

#include "output_file_system.h"

namespace qel {

// The reason of the failure of a folder that cannot be opened as one.
inline constexpr const char* kFolderUnusable = "the output folder cannot be used";

class HeldFolder {
 public:
  // Opens the folder at path (shown in messages by its absolute form); throws OutputFailure
  // "FOLDER: the output folder cannot be used: REASON" when it is missing, not a folder or its
  // path is too long for the system.
  HeldFolder(OutputFileSystem& fs, const std::filesystem::path& path);
  ~HeldFolder();
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  int Handle() const { return handle_; }
  // Absolute, as messages name it: the path it was opened by.
  const std::string& Path() const { return path_; }
  // Where it really is, links on the way resolved (its path where the system cannot tell).
  const std::string& RealPath() const { return realPath_; }
  const FileStatus& Identity() const { return identity_; }
  bool IsFolder(const FileStatus& other) const { return identity_.SameFile(other); }

  // A file can be created in it, tried with a probe file; throws OutputFailure "FOLDER: the
  // output folder cannot be written: REASON".
  void RequireWritable() const;
  // The same, creating nothing; false where only a write can tell.
  bool RequireLooksWritable() const;

 private:
  OutputFileSystem& fs_;
  std::string path_;
  std::string realPath_;
  int handle_ = -1;
  FileStatus identity_;
};

}  // namespace qel
