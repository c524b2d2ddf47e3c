// The input database file: opened read-only, read whole or as a pass goes, and checked for
// having held still while it was read.
#pragma once

#include <cstdint>
#include <string>

#include "byte_source.h"
#include "file_status.h"
#include "input_handle.h"

namespace qel {

// Why a pass stops when its input is not the file it opened any more.
inline constexpr const char* kInputChanged =
    "changed while it was being read (the server may have saved it); run the pass again";

class InputFile {
 public:
  // Opens the file read-only without waiting and checks that it is a regular file. Throws
  // ParseFailure naming the file and the reason when it cannot.
  explicit InputFile(std::string path);

  std::int64_t Size() const { return opened_.size; }
  // The file as it was when it was opened.
  const FileStatus& Opened() const { return opened_; }
  // Reads at an offset: the byte count, 0 at the end, or an errno value negated.
  long ReadAt(char* data, std::size_t size, std::int64_t offset) const {
    return handle_.ReadAt(data, size, offset);
  }
  // A source that reads the file as the pass goes (through a view where the system offers
  // one: the server may still cut its autosave short meanwhile); it must not outlive this.
  ByteSource Streaming(bool view) const {
    return ByteSource::Streaming(&handle_, opened_.size, view);
  }

  // Throws ParseFailure when the open file, or the file its name now leads to, is not the file
  // as it was opened (other identity, size or modification time).
  void CheckUnchanged() const;

 private:
  std::string path_;
  InputHandle handle_;
  FileStatus opened_;
};

}  // namespace qel
