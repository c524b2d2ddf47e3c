// An output file layer held in memory.
#include "memory_file_system.h"

#include <cerrno>

namespace qel::test {

int MemoryFileSystem::CreateTemp(std::string& pathTemplate, int& fd) {
  std::string suffix = std::to_string(nextTemp_++);
  suffix.insert(0, suffix.size() < 6 ? 6 - suffix.size() : 0, '0');
  pathTemplate.replace(pathTemplate.size() - 6, 6, suffix);
  if (files.count(pathTemplate)) return EEXIST;
  files[pathTemplate];
  fd = nextFd_++;
  open_[fd] = pathTemplate;
  return 0;
}

long MemoryFileSystem::Write(int fd, const char* data, std::size_t size) {
  const auto it = open_.find(fd);
  if (it == open_.end()) return -EBADF;
  files[it->second].append(data, size);
  return static_cast<long>(size);
}

int MemoryFileSystem::Close(int fd) { return open_.erase(fd) ? 0 : EBADF; }

int MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
  const auto it = files.find(from);
  if (it == files.end()) return ENOENT;
  std::string contents = std::move(it->second);
  files.erase(it);
  files[to] = std::move(contents);
  return 0;
}

int MemoryFileSystem::Link(const std::string& from, const std::string& to) {
  const auto it = files.find(from);
  if (it == files.end()) return ENOENT;
  if (files.count(to)) return EEXIST;
  files[to] = it->second;
  return 0;
}

int MemoryFileSystem::Remove(const std::string& path) { return files.erase(path) ? 0 : ENOENT; }

int MemoryFileSystem::Status(const std::string& path, struct stat& info) {
  info = {};
  const auto it = files.find(path);
  if (it == files.end()) {
    if (!folders.count(path)) return ENOENT;
    info.st_mode = S_IFDIR | 0755;
    return 0;
  }
  info.st_mode = S_IFREG | 0644;
  info.st_size = static_cast<off_t>(it->second.size());
  info.st_ino = static_cast<ino_t>(std::hash<std::string>{}(path));
  return 0;
}

int MemoryFileSystem::ReadLink(const std::string&, std::string&) { return EINVAL; }

}  // namespace qel::test
