// The input database file, read-only.
#include "input_file.h"

#include <cstring>

#include "parse_failure.h"

namespace qel {

namespace {
[[noreturn]] void FailOpen(const std::string& path, const std::string& what, int error) {
  throw ParseFailure(path, std::nullopt, what + ": " + std::strerror(error));
}
}  // namespace

InputFile::InputFile(std::string path) : path_(std::move(path)) {
  if (path_.empty()) throw ParseFailure("(no file name)", std::nullopt, "no input file was chosen");
  // Zero means success; opened_ is then the snapshot that Size, Streaming and CheckUnchanged rely
  // on.
  if (const int error = handle_.Open(path_, opened_)) {
    // Has its own wording, so this code never reaches strerror in FailOpen.
    if (error == kHeldByAnotherProgram)
      throw ParseFailure(path_, std::nullopt, "cannot be opened: another program holds it");
    FailOpen(path_, "cannot open the file", error);
  }
  if (opened_.kind == FileKind::kFolder)
    throw ParseFailure(path_, std::nullopt, "is a folder, not a database file");
  if (opened_.kind != FileKind::kRegular)
    throw ParseFailure(path_, std::nullopt, "is not a regular file");
}

void InputFile::CheckUnchanged() const {
  FileStatus now;
  FileStatus named;
  // Both checks are needed: the handle shows edits made in place, while the path shows a file
  // replaced by rename, which leaves the open one untouched. A failed status call, as after a
  // deletion, also counts as changed.
  const bool same = handle_.Status(now) == 0 && now.Unchanged(opened_) &&
                    StatusOfPath(path_, named) == 0 && named.Unchanged(opened_);
  if (!same) throw ParseFailure(path_, std::nullopt, kInputChanged);
}

}  // namespace qel
