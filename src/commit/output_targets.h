// Where each output goes and what it replaces, checked before anything is written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "held_folder.h"
#include "output_file_system.h"

namespace qel {

// One output as the commit sees it.
struct OutputTarget {
  std::filesystem::path shownName;     // as the user named it
  std::filesystem::path target;        // where it finally leads, trusted links followed
  std::string output;                  // the name in the output folder
  std::string name;                    // the name of the file it leads to, in folder
  const HeldFolder* folder = nullptr;  // the output folder, or the one a link leads into
  bool linked = false;                 // reached through a link
  bool existed = false;                // a file is there and is replaced
  std::uint32_t mode = 0;              // for the new file: the old one's, or 0666 less the umask
  std::uint32_t owner = 0;             // of the old file, when it existed
  std::uint32_t group = 0;
};

// The absolute, normal form of a path, as messages and the journal name files.
std::string AbsolutePath(const std::filesystem::path& path);

// The folder a file name lies in ("." for a bare name).
std::filesystem::path FolderOf(const std::filesystem::path& file);

// The output folder is there, is a folder and can be written (a probe file is made and
// removed); throws OutputFailure naming it by its absolute path.
void CheckOutputFolder(OutputFileSystem& fs, const std::filesystem::path& folder);
// The same for a dry run, which creates nothing: the permissions and the file system's
// read-only flag only. False where only a write can tell.
bool CheckOutputFolderLooks(OutputFileSystem& fs, const std::filesystem::path& folder);

// The folders a set of outputs is written into: the output folder and those its links lead
// into, each held once.
struct TargetFolders {
  std::unique_ptr<HeldFolder> own;
  std::vector<std::unique_ptr<HeldFolder>> linked;
  // Every folder, in the order they are locked: by device, then inode.
  std::vector<const HeldFolder*> InLockOrder() const;
};

// Follows each name (a file in folders.own) to the file it finally leads to and opens the
// folder that holds it. A link is followed only when it can be trusted: its owner is the
// running user, or it is the owner of the folder the link sits in and, for a pass run as root,
// of what the chain leads to as well (for a file not there yet, the folder it would be made
// in); each hop of a chain is checked. Throws OutputFailure "NAME: cannot replace the file: it
// is a link made by another user (uid N)", or for a link that cannot be read or followed.
std::vector<OutputTarget> ResolveTargets(OutputFileSystem& fs,
                                         const std::vector<std::filesystem::path>& names,
                                         TargetFolders& folders);

// Checks that no target is the input file (same device and inode), a folder, device, FIFO or
// socket, read-only, or the same file as another of them, and notes what each replaces.
// Throws OutputFailure naming the output.
void CheckTargets(OutputFileSystem& fs, std::vector<OutputTarget>& targets,
                  const std::string& inputPath);

}  // namespace qel
