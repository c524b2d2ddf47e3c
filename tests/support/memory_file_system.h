// An output file layer held in memory, for fast passes in tests and fuzzing.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "output_file_system.h"

namespace qel::test {

// Files live in a map from absolute path to contents; the folders named in folders exist and
// can be written. Each file keeps its identity (inode) through renames, as on a disk. There are
// no links.
class MemoryFileSystem : public OutputFileSystem {
 public:
  int OpenFolder(const std::string& path, int& folder) override;
  void CloseFolder(int folder) override { folders_.erase(folder); }
  int FolderStatus(int folder, FileStatus& status) override;
  int RealPathOf(int folder, std::string& path) override {
    path = folders_.at(folder);
    return 0;
  }
  int CreateTempIn(int folder, std::string& nameTemplate, int& handle) override;
  int CreateExclusiveIn(int folder, const std::string& name, int& handle) override;
  int Write(int handle, const char* data, std::size_t size, std::size_t& written) override;
  int WriteAt(int handle, const char* data, std::size_t size, std::int64_t offset,
              std::size_t& written) override;
  void StartWriteback(int, std::int64_t, std::int64_t) override {}
  int ChangeMode(int, std::uint32_t) override { return 0; }
  int ChangeOwner(int, std::uint32_t, std::uint32_t) override { return 0; }
  int Sync(int) override { return 0; }
  int Close(int handle) override;
  int RenameIn(int folder, const std::string& from, const std::string& to) override;
  int RemoveIn(int folder, const std::string& name) override;
  int StatusIn(int folder, const std::string& name, FileStatus& status) override {
    return Status(PathIn(folder, name), status);
  }
  int ReadLinkIn(int, const std::string&, std::string&) override { return EINVAL; }
  int ReadSmallFileIn(int folder, const std::string& name, std::string& bytes) override;
  int ReadWholeIn(int folder, const std::string& name,
                  const std::function<void(std::string_view)>& sink) override;
  int ListFolderIn(int folder, std::vector<std::string>& names) override;
  int CanWriteIn(int) override { return 0; }
  int LooksWritableIn(int, bool& certain) override {
    certain = true;
    return 0;
  }
  int SyncFolderIn(int) override { return 0; }
  int LockFolder(int, int& lock) override {
    lock = 1;
    return 0;
  }
  void UnlockFolder(int) override {}
  int Status(const std::string& path, FileStatus& status) override;
  int LinkStatus(const std::string& path, FileStatus& status) override {
    return Status(path, status);
  }
  int ReadLink(const std::string&, std::string&) override { return EINVAL; }
  int OwnerOf(const std::string&, bool, std::string& owner) override {
    owner = "0";
    return 0;
  }
  std::string CurrentUser() override { return "0"; }

  std::map<std::string, std::string> files;  // by absolute path
  std::set<std::string> folders = {"."};

 private:
  int Open(const std::string& path, int& handle);
  std::string PathIn(int folder, const std::string& name) const;

  std::map<int, std::string> folders_;  // handle -> absolute path
  std::map<std::string, std::uint64_t> inodes_;
  std::map<int, std::string> open_;  // handle -> path
  int nextHandle_ = 100;
  int nextTemp_ = 0;
  std::uint64_t nextInode_ = 1;
};

}  // namespace qel::test
