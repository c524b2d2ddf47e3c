// An output file layer held in memory.
#include "memory_file_system.h"

#include <cerrno>
#include <filesystem>

#include "output_targets.h"

namespace qel::test {

// Matches on absolute paths, so a folder listed in relative form is found under either spelling. A
// path that names a file gives ENOTDIR, any other unknown one ENOENT, and folder is then left as
// it was. Each success hands out a new number, even for a folder already open.
int MemoryFileSystem::OpenFolder(const std::string& path, int& folder) {
  const std::string absolute = AbsolutePath(path);
  bool known = false;
  for (const std::string& f : folders) known = known || AbsolutePath(f) == absolute;
  if (!known) return files.count(absolute) ? ENOTDIR : ENOENT;
  folder = nextHandle_++;
  folders_[folder] = absolute;
  return 0;
}

int MemoryFileSystem::FolderStatus(int folder, FileStatus& status) {
  status = {};
  status.kind = FileKind::kFolder;
  status.mode = 0755;
  // Derived from the path, so two handles on one folder report the same inode. The lookup throws
  // std::out_of_range for a number that is not in folders_.
  status.inode = std::hash<std::string>{}(folders_.at(folder));
  return 0;
}

std::string MemoryFileSystem::PathIn(int folder, const std::string& name) const {
  return (std::filesystem::path(folders_.at(folder)) / name).string();
}

// Creates only: a path already held gives EEXIST. The inode number is taken afresh on each
// creation, so a file removed and made again can be told from the first.
int MemoryFileSystem::Open(const std::string& path, int& handle) {
  if (files.count(path)) return EEXIST;
  files[path];
  inodes_[path] = nextInode_++;
  handle = nextHandle_++;
  open_[handle] = path;
  return 0;
}

int MemoryFileSystem::CreateTempIn(int folder, std::string& nameTemplate, int& handle) {
  std::string suffix = std::to_string(nextTemp_++);
  // Pads the counter to six digits: 7 becomes 000007 and replaces the template's last six
  // characters, so the template must have at least six. If the name is taken, Open gives EEXIST
  // and no other is tried.
  suffix.insert(0, suffix.size() < 6 ? 6 - suffix.size() : 0, '0');
  nameTemplate.replace(nameTemplate.size() - 6, 6, suffix);
  return Open(PathIn(folder, nameTemplate), handle);
}

int MemoryFileSystem::CreateExclusiveIn(int folder, const std::string& name, int& handle) {
  return Open(PathIn(folder, name), handle);
}

int MemoryFileSystem::Write(int handle, const char* data, std::size_t size, std::size_t& written) {
  written = 0;
  const auto it = open_.find(handle);
  if (it == open_.end()) return EBADF;
  files[it->second].append(data, size);
  written = size;
  return 0;
}

int MemoryFileSystem::WriteAt(int handle, const char* data, std::size_t size, std::int64_t offset,
                              std::size_t& written) {
  written = 0;
  const auto it = open_.find(handle);
  if (it == open_.end()) return EBADF;
  std::string& file = files[it->second];
  const auto end = static_cast<std::size_t>(offset) + size;
  // Grown first, with zeros in any gap: 2 bytes at offset 5 of a 3-byte file make it 7 long, bytes
  // 3 and 4 zero. A write inside the file keeps its length and tail.
  if (file.size() < end) file.resize(end);
  file.replace(static_cast<std::size_t>(offset), size, data, size);
  written = size;
  return 0;
}

int MemoryFileSystem::Close(int handle) { return open_.erase(handle) ? 0 : EBADF; }

int MemoryFileSystem::RenameIn(int folder, const std::string& fromName, const std::string& toName) {
  const std::string from = PathIn(folder, fromName), to = PathIn(folder, toName);
  const auto it = files.find(from);
  if (it == files.end()) return ENOENT;
  // Moved out before the erase, which destroys the entry. An existing target is replaced, and the
  // inode number goes along with the contents.
  std::string contents = std::move(it->second);
  files.erase(it);
  files[to] = std::move(contents);
  inodes_[to] = inodes_[from];
  inodes_.erase(from);
  return 0;
}

int MemoryFileSystem::RemoveIn(int folder, const std::string& name) {
  const std::string path = PathIn(folder, name);
  inodes_.erase(path);
  return files.erase(path) ? 0 : ENOENT;
}

int MemoryFileSystem::Status(const std::string& path, FileStatus& status) {
  status = {};
  const auto it = files.find(path);
  if (it == files.end()) {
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

int MemoryFileSystem::ReadSmallFileIn(int folder, const std::string& name, std::string& bytes) {
  const auto it = files.find(PathIn(folder, name));
  if (it == files.end()) return ENOENT;
  bytes = it->second;
  return 0;
}

int MemoryFileSystem::ReadWholeIn(int folder, const std::string& name,
                                  const std::function<void(std::string_view)>& sink) {
  const auto it = files.find(PathIn(folder, name));
  if (it == files.end()) return ENOENT;
  // Called once with the whole contents, even when they are empty. The view points into the stored
  // file, so it is good only while that is unchanged.
  sink(it->second);
  return 0;
}

int MemoryFileSystem::ListFolderIn(int folder, std::vector<std::string>& names) {
  names.clear();
  // The parent must match exactly, so files in subfolders are left out.
  for (const auto& [path, contents] : files)
    if (std::filesystem::path(path).parent_path() == folders_.at(folder))
      names.push_back(std::filesystem::path(path).filename().string());
  return 0;
}

}  // namespace qel::test
