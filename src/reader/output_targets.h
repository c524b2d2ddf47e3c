// Where each output goes and what it replaces, checked before anything is written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "output_file_system.h"

namespace qel {

// One output as the commit sees it.
struct OutputTarget {
  std::filesystem::path shownName;  // as the user named it
  std::filesystem::path target;     // where it finally leads, symbolic links followed
  bool existed = false;             // a file is there and is replaced
  std::uint32_t mode = 0;           // for the new file: the old one's, or 0666 less the umask
  std::uint32_t owner = 0;          // of the old file, when it existed
  std::uint32_t group = 0;
};

// The absolute, normal form of a path, as messages and the journal name files.
std::string AbsolutePath(const std::filesystem::path& path);

// The folder a file name lies in ("." for a bare name).
std::filesystem::path FolderOf(const std::filesystem::path& file);

// Where a name finally leads, symbolic links followed; throws ParseFailure for a link that
// cannot be read or followed.
std::filesystem::path ResolveLinks(OutputFileSystem& fs, std::filesystem::path path);

// The folder is there and is a folder; it is only looked at (a dry run makes no probe file in
// it). Throws ParseFailure naming it by its absolute path.
void CheckFolderExists(OutputFileSystem& fs, const std::filesystem::path& folder);

// Checks that folder exists, is a folder and can be written; throws ParseFailure naming it.
void CheckOutputFolder(OutputFileSystem& fs, const std::filesystem::path& folder);

// Follows each name's links and checks that its folder can be written and that it is not the
// input file (same device and inode), not a folder, device, FIFO or socket, and not the same
// file as another of the names. Throws ParseFailure naming the output.
std::vector<OutputTarget> PlanTargets(OutputFileSystem& fs,
                                      const std::vector<std::filesystem::path>& names,
                                      const std::string& inputPath);

}  // namespace qel
