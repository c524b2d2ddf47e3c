// qeldb's plain output (neither --pane nor --json): text of the file as UTF-8 with LF line ends,
// whatever the locale.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace qel::cli {

// Writes pane text as it is given, piece by piece: each Windows-1252 byte as its UTF-8 form
// (the core's one table), each CR LF as LF, even when a piece ends between the two. A CR not
// followed by LF is text of the file and stays.
class PlainTextWriter {
 public:
  explicit PlainTextWriter(std::ostream& out) : out_(out) {}
  ~PlainTextWriter() { Finish(); }
  PlainTextWriter(const PlainTextWriter&) = delete;
  PlainTextWriter& operator=(const PlainTextWriter&) = delete;

  void Write(std::string_view bytes);
  // Writes a CR the last piece ended with.
  void Finish();

 private:
  // Converts one slice of a piece: a pane of megabytes never needs its size again in memory.
  void WriteSlice(std::string_view bytes);

  std::ostream& out_;
  bool pendingCr_ = false;
  std::unique_ptr<char[]> converted_;  // reused for each slice
};

// The text converted whole.
std::string PlainText(std::string_view bytes);

}  // namespace qel::cli
