// qeldb's plain output.
#include "plain_text.h"

#include <sstream>

#include "windows1252_text.h"

namespace qel::cli {

void PlainTextWriter::Write(std::string_view bytes) {
  constexpr std::size_t kSlice = std::size_t{1} << 16;
  for (std::size_t from = 0; from < bytes.size(); from += kSlice)
    WriteSlice(bytes.substr(from, kSlice));
}

void PlainTextWriter::WriteSlice(std::string_view bytes) {
  converted_.clear();
  if (pendingCr_ && !bytes.empty()) {
    pendingCr_ = false;
    if (bytes.front() != '\n') converted_ += '\r';
  }
  // Runs of text between CRs, converted whole; a CR LF becomes the run's LF.
  for (std::size_t from = 0; from < bytes.size();) {
    std::size_t cr = bytes.find('\r', from);
    if (cr == std::string_view::npos) cr = bytes.size();
    AppendWindows1252AsUtf8(converted_, bytes.substr(from, cr - from));
    if (cr == bytes.size()) break;
    if (cr + 1 == bytes.size()) {
      pendingCr_ = true;
      break;
    }
    if (bytes[cr + 1] != '\n') converted_ += '\r';
    from = cr + 1;
  }
  out_.write(converted_.data(), static_cast<std::streamsize>(converted_.size()));
}

void PlainTextWriter::Finish() {
  if (!pendingCr_) return;
  pendingCr_ = false;
  out_.put('\r');
}

std::string PlainText(std::string_view bytes) {
  std::ostringstream out;
  {
    PlainTextWriter writer(out);
    writer.Write(bytes);
  }
  return out.str();
}

}  // namespace qel::cli
