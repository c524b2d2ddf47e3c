// Checking the outputs' targets before anything is written.
#include "output_targets.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "parse_failure.h"
#include "utf8_path.h"

namespace qel {

namespace {

[[noreturn]] void FailOn(const std::filesystem::path& file, const std::string& what, int error) {
  throw ParseFailure(Utf8Of(file), std::nullopt, what + ": " + std::strerror(error));
}

std::filesystem::path Normal(const std::filesystem::path& path) {
  return std::filesystem::absolute(path).lexically_normal();
}

}  // namespace

std::string AbsolutePath(const std::filesystem::path& path) {
  std::filesystem::path normal = std::filesystem::absolute(path).lexically_normal();
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return Utf8Of(normal);
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// A symbolic link is followed, so that the file it points to is replaced and the link stays.
std::filesystem::path ResolveLinks(OutputFileSystem& fs, std::filesystem::path path) {
  for (int hops = 0; hops < 40; ++hops) {
    FileStatus status;
    if (fs.LinkStatus(Utf8Of(path), status) != 0 || status.kind != FileKind::kLink) return path;
    std::string target;
    if (const int error = fs.ReadLink(Utf8Of(path), target))
      FailOn(path, "cannot read the link", error);
    const std::filesystem::path next = PathOf(target);
    path = next.is_absolute() ? next : FolderOf(path) / next;
  }
  FailOn(path, "cannot follow the link", ELOOP);
}

void CheckFolderExists(OutputFileSystem& fs, const std::filesystem::path& folder) {
  // Named by its absolute path: "." tells nobody which folder it was.
  const std::filesystem::path shown = PathOf(AbsolutePath(folder));
  FileStatus status;
  if (const int error = fs.Status(Utf8Of(folder), status))
    FailOn(shown, "the output folder cannot be used", error);
  if (status.kind != FileKind::kFolder) FailOn(shown, "the output folder cannot be used", ENOTDIR);
}

void CheckOutputFolder(OutputFileSystem& fs, const std::filesystem::path& folder) {
  CheckFolderExists(fs, folder);
  if (const int error = fs.CanWrite(Utf8Of(folder)))
    FailOn(PathOf(AbsolutePath(folder)), "the output folder cannot be written", error);
}

std::vector<OutputTarget> PlanTargets(OutputFileSystem& fs,
                                      const std::vector<std::filesystem::path>& names,
                                      const std::string& inputPath) {
  FileStatus input;
  const bool inputKnown = fs.Status(inputPath, input) == 0;
  std::vector<OutputTarget> planned;
  std::vector<FileStatus> existing;
  std::vector<std::filesystem::path> checkedFolders;  // each tried once: a probe file apiece
  for (const std::filesystem::path& name : names) {
    OutputTarget t;
    t.shownName = name;
    t.target = ResolveLinks(fs, name);
    const std::filesystem::path folder = Normal(FolderOf(t.target));
    if (std::find(checkedFolders.begin(), checkedFolders.end(), folder) == checkedFolders.end()) {
      CheckOutputFolder(fs, FolderOf(t.target));
      checkedFolders.push_back(folder);
    }
    t.mode = fs.NewFileMode();
    FileStatus old;
    if (fs.Status(Utf8Of(t.target), old) == 0) {
      if (inputKnown && old.SameFile(input))
        throw ParseFailure(Utf8Of(name), std::nullopt,
                           "is the input file itself; it is never written over");
      if (old.kind == FileKind::kFolder) FailOn(name, "cannot replace the file", EISDIR);
      // A device or FIFO would be swapped for a plain file: /dev/null among them, for root.
      if (old.kind != FileKind::kRegular)
        throw ParseFailure(Utf8Of(name), std::nullopt,
                           "cannot replace the file: it is not a regular file");
      // Windows will not replace a read-only file: refused before any file is swapped.
      if (old.readOnly)
        throw ParseFailure(Utf8Of(name), std::nullopt, "cannot be replaced: it is read-only");
      t.existed = true;
      t.mode = old.mode;
      t.owner = old.owner;
      t.group = old.group;
    }
    // Two names that lead to one file would leave only the second output in it.
    for (std::size_t i = 0; i < planned.size(); ++i) {
      const bool sameName = Normal(planned[i].target) == Normal(t.target);
      const bool sameFile = t.existed && planned[i].existed && existing[i].SameFile(old);
      if (sameName || sameFile)
        throw ParseFailure(Utf8Of(name), std::nullopt,
                           "is the same file as " + ShownName(Utf8Of(planned[i].shownName)) +
                               "; the two outputs must be two files");
    }
    planned.push_back(t);
    existing.push_back(old);
  }
  return planned;
}

}  // namespace qel
