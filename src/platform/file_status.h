// What the tool needs to know of a file: its kind, identity, size, time and owner.
#pragma once

#include <cstdint>

namespace qel {

enum class FileKind { kRegular, kFolder, kLink, kOther };  // kOther: a device, FIFO or socket

struct FileStatus {
  FileKind kind = FileKind::kOther;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;  // last modification, nanoseconds since the epoch
  std::uint32_t mode = 0;       // permission bits
  bool readOnly = false;        // Windows: the read-only attribute, which stops a replace
  std::uint32_t owner = 0;
  std::uint32_t group = 0;

  bool SameFile(const FileStatus& other) const {
    return device == other.device && inode == other.inode;
  }
  // The same file with the same size and time: nobody wrote it in between (within one tick).
  bool Unchanged(const FileStatus& other) const {
    return SameFile(other) && size == other.size && modifiedNs == other.modifiedNs;
  }
};

}  // namespace qel
