// Holding an output folder open.
#include "held_folder.h"

#include <cerrno>
#include <cstring>

#include "output_targets.h"
#include "parse_failure.h"
#include "utf8_path.h"

namespace qel {

namespace {
[[noreturn]] void FailOn(const std::string& folder, const std::string& what, int error) {
  throw ParseFailure(folder, std::nullopt, what + ": " + std::strerror(error));
}
}  // namespace

HeldFolder::HeldFolder(OutputFileSystem& fs, const std::string& path)
    : fs_(fs), path_(AbsolutePath(PathOf(path))) {
  if (const int error = fs_.OpenFolder(path, handle_)) {
    handle_ = -1;
    FailOn(path_, "the output folder cannot be used", error);
  }
  if (const int error = fs_.FolderStatus(handle_, identity_)) {
    fs_.CloseFolder(handle_);
    FailOn(path_, "the output folder cannot be used", error);
  }
  if (identity_.kind != FileKind::kFolder) {
    fs_.CloseFolder(handle_);
    FailOn(path_, "the output folder cannot be used", ENOTDIR);
  }
  if (fs_.RealPathOf(handle_, realPath_) != 0) realPath_ = path_;
}

HeldFolder::~HeldFolder() { fs_.CloseFolder(handle_); }

void HeldFolder::RequireWritable() const {
  if (const int error = fs_.CanWriteIn(handle_))
    FailOn(path_, "the output folder cannot be written", error);
}

bool HeldFolder::RequireLooksWritable() const {
  bool certain = false;
  if (const int error = fs_.LooksWritableIn(handle_, certain))
    FailOn(path_, "the output folder cannot be written", error);
  return certain;
}

}  // namespace qel
