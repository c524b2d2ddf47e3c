// An output file layer held in memory, for fast passes in tests and fuzzing.
#pragma once

#include <map>
#include <set>
#include <string>

#include "output_files.h"

namespace qel::test {

// Files live in a map from path to contents; the folders named in folders exist and can be
// written.
class MemoryFileSystem : public OutputFileSystem {
 public:
  int CreateTemp(std::string& pathTemplate, int& fd) override;
  long Write(int fd, const char* data, std::size_t size) override;
  int ChangeMode(int, mode_t) override { return 0; }
  int Sync(int) override { return 0; }
  int Close(int fd) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Link(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;
  int Status(const std::string& path, struct stat& info) override;
  int LinkStatus(const std::string& path, struct stat& info) override { return Status(path, info); }
  int ReadLink(const std::string&, std::string&) override;
  int CanWrite(const std::string&) override { return 0; }
  int SyncFolder(const std::string&) override { return 0; }

  std::map<std::string, std::string> files;
  std::set<std::string> folders = {"."};

 private:
  std::map<int, std::string> open_;  // descriptor -> path
  int nextFd_ = 100;
  int nextTemp_ = 0;
};

}  // namespace qel::test
