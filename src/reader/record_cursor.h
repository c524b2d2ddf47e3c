// Reading one record: in place while the byte source's window holds its bytes, else through
// ReadNumber and the source's text reads, which may move the window.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "byte_source.h"

namespace qel {

// ReadNumber's rule for 4 bytes taken low byte first: a value of 2^31 or more reads as 0.
inline std::int32_t PositiveOrZero(std::uint32_t value) {
  return value > 0x7FFFFFFFu ? 0 : static_cast<std::int32_t>(value);
}

// Any width, and numbers that reach past either end of the file.
std::int32_t ReadNumberSlow(const ByteSource& source, std::int64_t endPos, int n);

// The n-byte unsigned little-endian number that ends just before 0-based offset endPos. A value
// of 2^31 or more, or a byte before the start of the file, gives 0; bytes past the end read as
// zero (and the source notes it).
inline std::int32_t ReadNumber(const ByteSource& source, std::int64_t endPos, int n) {
  if (n == 4 && source.Contains(endPos - 4, 4)) return PositiveOrZero(source.Le32(endPos - 4));
  return ReadNumberSlow(source, endPos, n);
}

// A record from its first byte on, read at offsets from there. The bytes the source's window
// holds from the record's start are read in place; the first read past them goes through
// ReadNumber or the source's text reads, which may move the window, and so does every later one.
// Any other read of the source, made between two of this cursor's, may move the window too:
// a decoder reads a record through its cursor before it reads the source directly.
class RecordCursor {
 public:
  RecordCursor(const ByteSource& source, std::int64_t start) : source_(&source), start_(start) {
    atHand_ = source.AtHand(start, bytes_);
  }

  std::int64_t Start() const { return start_; }

  // The 4-byte number that ends at record offset end (4 or more), by ReadNumber's rule.
  std::int32_t Number(std::int64_t end) {
    if (end <= atHand_) return PositiveOrZero(ByteSource::Le32(bytes_ + end - 4));
    atHand_ = 0;
    return ReadNumber(*source_, start_ + end, 4);
  }

  // The length bytes at record offset at as text, as ByteSource::Text gives them. The view
  // stays valid until the next read of the source, or the next call with the same scratch.
  std::string_view Text(std::int64_t at, std::int64_t length, std::string& scratch) {
    if (length <= 0) return {};
    if (at + length <= atHand_) return {bytes_ + at, static_cast<std::size_t>(length)};
    atHand_ = 0;
    return source_->Text(start_ + at, length, scratch);
  }

  // True when the length bytes at record offset at equal the expected text, as
  // ByteSource::TextEquals tells.
  bool TextEquals(std::int64_t at, std::int64_t length, std::string_view expected) {
    if (length >= 0 && at + length <= atHand_)
      return length == static_cast<std::int64_t>(expected.size()) &&
             std::memcmp(bytes_ + at, expected.data(), expected.size()) == 0;
    atHand_ = 0;
    return source_->TextEquals(start_ + at, length, expected);
  }

 private:
  const ByteSource* source_;
  std::int64_t start_;
  // The bytes start_ .. start_+atHand_-1 are at hand from bytes_; none once a read went past.
  const char* bytes_ = nullptr;
  std::int64_t atHand_ = 0;
};

}  // namespace qel
