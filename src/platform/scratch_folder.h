// A folder of the pass's own in the system's temporary folder, for a library that writes only
// to paths: created fresh, open to the running user alone, removed with everything in it.
#pragma once

#include <string>

namespace qel {

class ScratchFolder {
 public:
  ScratchFolder() = default;
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Makes the folder: 0, or an errno value.
  int Make();
  // The temporary folder it is made in (TMPDIR on POSIX, TMP or TEMP on Windows), UTF-8.
  const std::string& Parent() const { return parent_; }
  // The folder made, absolute, UTF-8, without a separator at the end; empty until made.
  const std::string& Path() const { return path_; }

 private:
  std::string parent_;
  std::string path_;
};

}  // namespace qel
