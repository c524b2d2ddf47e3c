// The input database file, read-only.
#include "input_file.h"

#include <algorithm>
#include <cstring>

#include "parse_failure.h"
#include "pass_interrupted.h"

namespace qel {

namespace {
[[noreturn]] void FailOpen(const std::string& path, const std::string& what, int error) {
  throw ParseFailure(path, std::nullopt, what + ": " + std::strerror(error));
}
constexpr std::int64_t kReadPiece = std::int64_t{8} << 20;
}  // namespace

InputFile::InputFile(std::string path) : path_(std::move(path)) {
  if (path_.empty()) throw ParseFailure("(no file name)", std::nullopt, "no input file was chosen");
  if (const int error = handle_.Open(path_, opened_))
    FailOpen(path_, "cannot open the file", error);
  if (opened_.kind == FileKind::kFolder)
    throw ParseFailure(path_, std::nullopt, "is a folder, not a database file");
  if (opened_.kind != FileKind::kRegular)
    throw ParseFailure(path_, std::nullopt, "is not a regular file");
}

ByteSource InputFile::LoadWhole() const {
  const std::int64_t expected = opened_.size;
  ByteBuffer bytes(static_cast<std::size_t>(expected));
  std::int64_t got = 0;
  while (got < expected) {
    StopIfInterrupted();
    const std::int64_t piece = std::min(expected - got, kReadPiece);
    const long n = handle_.ReadAt(bytes.Data() + got, static_cast<std::size_t>(piece), got);
    if (n < 0) FailOpen(path_, "cannot read the file", static_cast<int>(-n));
    if (n == 0) break;
    got += n;
  }
  return ByteSource(std::move(bytes), got);
}

void InputFile::CheckUnchanged() const {
  FileStatus now;
  FileStatus named;
  const bool same = handle_.Status(now) == 0 && now.Unchanged(opened_) &&
                    StatusOfPath(path_, named) == 0 && named.Unchanged(opened_);
  if (!same)
    throw ParseFailure(path_, std::nullopt,
                       "changed while it was being read (the server may have saved it); run the "
                       "pass again");
}

}  // namespace qel
