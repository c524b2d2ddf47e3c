// The scratch folder on POSIX: mkdtemp makes it with mode 0700 under a name nobody had.
#include "scratch_folder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace qel {

int ScratchFolder::Make() {
  const char* tmpdir = std::getenv("TMPDIR");
  parent_ = tmpdir && *tmpdir ? tmpdir : "/tmp";
  while (parent_.size() > 1 && parent_.back() == '/') parent_.pop_back();
  const std::string name = parent_ + "/qeldb-XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) return errno;
  path_.assign(buffer.data());
  return 0;
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  // Links inside are removed, never followed.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace qel
