// What a pass could change in a folder, for tests that check a pass changed nothing: its files
// (a link by where it leads and who made it, a file by its bytes and owner) and its own time.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "test_parser.h"

namespace qel::test {

// What a pass could change in a folder: its files (a link by where it leads and who made it, a
// file by its bytes and owner), and its own time, which any file made and removed again (a
// probe, a temporary) moves.
struct FolderState {
  std::map<std::string, std::string> files;
  std::int64_t timeNs = 0;
};

inline FolderState StateOf(const std::filesystem::path& folder) {
  FolderState state;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    struct stat own {};
    ::lstat(entry.path().c_str(), &own);
    const std::string owner = " (uid " + std::to_string(own.st_uid) + ")";
    std::string& seen = state.files[entry.path().filename().string()];
    if (entry.is_symlink())
      seen = "link to " + std::filesystem::read_symlink(entry.path()).string() + owner;
    else if (entry.is_directory())
      seen = "a folder" + owner;
    else if (!entry.is_regular_file())
      seen = "neither folder nor file" + owner;  // never read: a FIFO would hold the test
    else
      seen = ReadWholeFile(entry.path()) + owner;
  }
  struct stat status {};
  ::stat(folder.c_str(), &status);
  state.timeNs = std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec;
  return state;
}

// Sets the folder's time far back, so that a change within the clock's tick still shows. A
// folder on a read-only file system keeps its time anyway.
inline void AgeFolder(const std::filesystem::path& folder) {
  const timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  if (::utimensat(AT_FDCWD, folder.c_str(), times, 0) != 0) {
    ASSERT_EQ(errno, EROFS) << folder << ": " << std::strerror(errno);
  }
}

}  // namespace qel::test
