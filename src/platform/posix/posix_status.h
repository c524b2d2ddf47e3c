// A POSIX file status in the tool's own terms.
#pragma once

#include <sys/stat.h>

#include "file_status.h"

namespace qel {

// Turns a stat result into a FileStatus, leaving fields it does not set at their defaults. A link
// shows as kLink only when info came from lstat, since stat and fstat describe the file reached.
inline FileStatus ToFileStatus(const struct stat& info) {
  FileStatus status;
  status.kind = S_ISREG(info.st_mode)   ? FileKind::kRegular
                : S_ISDIR(info.st_mode) ? FileKind::kFolder
                : S_ISLNK(info.st_mode) ? FileKind::kLink
                                        : FileKind::kOther;
  status.device = static_cast<std::uint64_t>(info.st_dev);
  status.inode = static_cast<std::uint64_t>(info.st_ino);
  status.size = static_cast<std::int64_t>(info.st_size);
  status.modifiedNs =
      std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + std::int64_t{info.st_mtim.tv_nsec};
  // Keeps the permission, setuid, setgid and sticky bits without the file type: 0100644 becomes
  // 0644.
  status.mode = static_cast<std::uint32_t>(info.st_mode & 07777);
  status.owner = static_cast<std::uint32_t>(info.st_uid);
  status.group = static_cast<std::uint32_t>(info.st_gid);
  return status;
}

}  // namespace qel
