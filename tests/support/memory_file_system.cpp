// An output file layer held in memory.
#include "memory_file_system.h"

#include <cerrno>
#include <filesystem>

namespace qel::test {

// Fails with EEXIST rather than emptying a file already there, and then leaves handle as it was. A
// new file gets a fresh inode, even at a path used before.
int MemoryFileSystem::Open(const std::string& path, int& handle) {
  if (files.count(path)) return EEXIST;
  files[path];
  inodes_[path] = nextInode_++;
  handle = nextHandle_++;
  open_[handle] = path;
  return 0;
}

// Overwrites the last six characters of the template, which must be at least that long, with a
// counter padded by zeros: 12 gives "000012". A name already taken is returned as EEXIST, with no
// second try.
int MemoryFileSystem::CreateTemp(std::string& pathTemplate, int& handle) {
  std::string suffix = std::to_string(nextTemp_++);
  suffix.insert(0, suffix.size() < 6 ? 6 - suffix.size() : 0, '0');
  pathTemplate.replace(pathTemplate.size() - 6, 6, suffix);
  return Open(pathTemplate, handle);
}

int MemoryFileSystem::CreateExclusive(const std::string& path, int& handle) {
  return Open(path, handle);
}

// There is no file position: bytes go to the end, also after a WriteAt. Errors come back negated,
// to be told apart from a byte count.
long MemoryFileSystem::Write(int handle, const char* data, std::size_t size) {
  const auto it = open_.find(handle);
  if (it == open_.end()) return -EBADF;
  files[it->second].append(data, size);
  return static_cast<long>(size);
}

long MemoryFileSystem::WriteAt(int handle, const char* data, std::size_t size,
                               std::int64_t offset) {
  const auto it = open_.find(handle);
  if (it == open_.end()) return -EBADF;
  std::string& file = files[it->second];
  const auto end = static_cast<std::size_t>(offset) + size;
  // A gap before offset is filled with zero bytes: 2 bytes at offset 5 of a 3-byte file make it 7
  // long, with bytes 3 and 4 zero. A longer file keeps its tail.
  if (file.size() < end) file.resize(end);
  file.replace(static_cast<std::size_t>(offset), size, data, size);
  return static_cast<long>(size);
}

int MemoryFileSystem::Close(int handle) { return open_.erase(handle) ? 0 : EBADF; }

// Replaces a file already at the new path, which then takes the moved file's inode. Open handles
// keep the old path, so close them first.
int MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
  const auto it = files.find(from);
  if (it == files.end()) return ENOENT;
  std::string contents = std::move(it->second);
  files.erase(it);
  files[to] = std::move(contents);
  inodes_[to] = inodes_[from];
  inodes_.erase(from);
  return 0;
}

int MemoryFileSystem::Remove(const std::string& path) {
  inodes_.erase(path);
  return files.erase(path) ? 0 : ENOENT;
}

int MemoryFileSystem::Status(const std::string& path, FileStatus& status) {
  status = {};
  const auto it = files.find(path);
  if (it == files.end()) {
    // Folders are looked up only when no file has the path; their size and inode keep the cleared
    // values.
    if (!folders.count(path)) return ENOENT;
    status.kind = FileKind::kFolder;
    status.mode = 0755;
    return 0;
  }
  status.kind = FileKind::kRegular;
  status.mode = 0644;
  status.size = static_cast<std::int64_t>(it->second.size());
  status.inode = inodes_[path];
  return 0;
}

// No links exist here, and EINVAL is what POSIX readlink gives for a path that isn't one.
int MemoryFileSystem::ReadLink(const std::string&, std::string&) { return EINVAL; }

int MemoryFileSystem::ReadSmallFile(const std::string& path, std::string& bytes) {
  const auto it = files.find(path);
  if (it == files.end()) return ENOENT;
  bytes = it->second;
  return 0;
}

int MemoryFileSystem::ReadWhole(const std::string& path,
                                const std::function<void(std::string_view)>& sink) {
  const auto it = files.find(path);
  if (it == files.end()) return ENOENT;
  // The sink is called once, even for an empty file, with a view of the stored bytes, so it must
  // not change that file.
  sink(it->second);
  return 0;
}

int MemoryFileSystem::ListFolder(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  for (const auto& [path, contents] : files)
    if (std::filesystem::path(path).parent_path() == folder)
      names.push_back(std::filesystem::path(path).filename().string());
  return 0;
}

}  // namespace qel::test
