// Holding an output folder open.
#include "held_folder.h"

#include <cerrno>

#include "output_failure.h"
#include "output_targets.h"
#include "utf8_path.h"

namespace qel {

// The path is taken as a path up to here: it becomes text only for the system and for messages.
HeldFolder::HeldFolder(OutputFileSystem& fs, const std::filesystem::path& path)
    : fs_(fs), path_(AbsolutePath(path)) {
  if (const int error = fs_.OpenFolder(Utf8Of(path), handle_)) {
    handle_ = -1;
    throw OutputFailure(path_, kFolderUnusable, error);
  }
  if (const int error = fs_.FolderStatus(handle_, identity_)) {
    fs_.CloseFolder(handle_);
    throw OutputFailure(path_, kFolderUnusable, error);
  }
  if (identity_.kind != FileKind::kFolder) {
    fs_.CloseFolder(handle_);
    throw OutputFailure(path_, kFolderUnusable, ENOTDIR);
  }
  if (fs_.RealPathOf(handle_, realPath_) != 0) realPath_ = path_;
}

HeldFolder::~HeldFolder() { fs_.CloseFolder(handle_); }

void HeldFolder::RequireWritable() const {
  if (const int error = fs_.CanWriteIn(handle_))
    throw OutputFailure(path_, "the output folder cannot be written", error);
}

bool HeldFolder::RequireLooksWritable() const {
  bool certain = false;
  if (const int error = fs_.LooksWritableIn(handle_, certain))
    throw OutputFailure(path_, "the output folder cannot be written", error);
  return certain;
}

}  // namespace qel
