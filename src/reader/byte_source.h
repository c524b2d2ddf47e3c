// The input file held in memory, with bounds-checked little-endian reads.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "byte_buffer.h"

namespace qel {

// Owns the bytes of one input file. Reads past the end give zero bytes; the source remembers
// the first offset where that happened so that a caller can say so.
class ByteSource {
 public:
  ByteSource() = default;
  explicit ByteSource(std::string_view bytes);
  ByteSource(ByteBuffer bytes, std::int64_t size);

  std::int64_t Size() const { return size_; }
  const char* Data() const { return data_.Data(); }

  // True when offset .. offset+length-1 lie inside the file; written so it cannot overflow.
  bool Contains(std::int64_t offset, std::int64_t length) const {
    return offset >= 0 && length >= 0 && offset <= size_ && length <= size_ - offset;
  }

  // The 4 bytes at offset, low byte first; the caller has checked Contains(offset, 4).
  std::uint32_t Le32(std::int64_t offset) const {
    std::uint32_t value;
    std::memcpy(&value, data_.Data() + offset, 4);
    static_assert(std::endian::native == std::endian::little);
    return value;
  }

  // The byte at a 0-based offset; 0 past the end (or before the start).
  std::uint8_t Byte(std::int64_t offset) const;

  // The n bytes at offset as text; bytes past the end read as zero. The view stays valid until
  // the next call with the same scratch string.
  std::string_view Text(std::int64_t offset, std::int64_t length, std::string& scratch) const;
  std::string TextCopy(std::int64_t offset, std::int64_t length) const;

  // True when the length bytes at offset equal the expected text.
  bool TextEquals(std::int64_t offset, std::int64_t length, std::string_view expected) const;

  // Records a read of bytes that are passed over, so that one past the end is still noticed.
  void Touch(std::int64_t offset, std::int64_t length) const;

  // First offset at which a read ran past the end since the last reset, or -1.
  std::int64_t FirstPastEnd() const { return firstPastEnd_; }
  void ResetPastEnd() { firstPastEnd_ = -1; }

 private:
  void NotePastEnd(std::int64_t offset) const;

  ByteBuffer data_;
  std::int64_t size_ = 0;
  mutable std::int64_t firstPastEnd_ = -1;
};

}  // namespace qel
