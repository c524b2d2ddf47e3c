// An output file layer held in memory, for fast passes in tests and fuzzing.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "output_file_system.h"

namespace qel::test {

// Files live in a map from path to contents; the folders named in folders exist and can be
// written. Each file keeps its identity (inode) through renames, as on a disk.
class MemoryFileSystem : public OutputFileSystem {
 public:
  int CreateTemp(std::string& pathTemplate, int& handle) override;
  int CreateExclusive(const std::string& path, int& handle) override;
  long Write(int handle, const char* data, std::size_t size) override;
  long WriteAt(int handle, const char* data, std::size_t size, std::int64_t offset) override;
  void StartWriteback(int, std::int64_t, std::int64_t) override {}
  int ChangeMode(int, std::uint32_t) override { return 0; }
  int ChangeOwner(int, std::uint32_t, std::uint32_t) override { return 0; }
  int Sync(int) override { return 0; }
  int Close(int handle) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;
  int Status(const std::string& path, FileStatus& status) override;
  int LinkStatus(const std::string& path, FileStatus& status) override {
    return Status(path, status);
  }
  int ReadLink(const std::string&, std::string&) override;
  int ReadSmallFile(const std::string& path, std::string& bytes) override;
  int ReadWhole(const std::string& path,
                const std::function<void(std::string_view)>& sink) override;
  int ListFolder(const std::string& folder, std::vector<std::string>& names) override;
  int CanWrite(const std::string&) override { return 0; }
  int SyncFolder(const std::string&) override { return 0; }
  int LockFolder(const std::string&, int& handle) override {
    handle = 1;
    return 0;
  }
  void UnlockFolder(int) override {}

  std::map<std::string, std::string> files;
  std::set<std::string> folders = {"."};

 private:
  int Open(const std::string& path, int& handle);

  std::map<std::string, std::uint64_t> inodes_;
  std::map<int, std::string> open_;  // handle -> path
  int nextHandle_ = 100;
  int nextTemp_ = 0;
  std::uint64_t nextInode_ = 1;
};

}  // namespace qel::test
