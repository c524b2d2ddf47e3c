// Bounds-checked reads from the in-memory input file.
#include "byte_source.h"

#include <algorithm>
#include <cstring>

namespace qel {

ByteSource::ByteSource(std::string_view bytes)
    : data_(bytes.size()), size_(static_cast<std::int64_t>(bytes.size())) {
  if (!bytes.empty()) std::memcpy(data_.Data(), bytes.data(), bytes.size());
}

ByteSource::ByteSource(ByteBuffer bytes, std::int64_t size)
    : data_(std::move(bytes)), size_(size) {}

void ByteSource::NotePastEnd(std::int64_t offset) const {
  const std::int64_t first = std::max(offset, size_);
  if (firstPastEnd_ < 0 || first < firstPastEnd_) firstPastEnd_ = first;
}

std::uint8_t ByteSource::Byte(std::int64_t offset) const {
  if (offset >= 0 && offset < size_) return static_cast<std::uint8_t>(data_.Data()[offset]);
  if (offset >= size_) NotePastEnd(offset);
  return 0;
}

std::string_view ByteSource::Text(std::int64_t offset, std::int64_t length,
                                  std::string& scratch) const {
  if (length <= 0) return {};
  if (Contains(offset, length)) return {data_.Data() + offset, static_cast<std::size_t>(length)};
  scratch.assign(static_cast<std::size_t>(length), '\0');
  for (std::int64_t i = 0; i < length; ++i) scratch[i] = static_cast<char>(Byte(offset + i));
  return scratch;
}

std::string ByteSource::TextCopy(std::int64_t offset, std::int64_t length) const {
  std::string scratch;
  return std::string(Text(offset, length, scratch));
}

bool ByteSource::TextEquals(std::int64_t offset, std::int64_t length,
                            std::string_view expected) const {
  Touch(offset, length);
  if (length != static_cast<std::int64_t>(expected.size())) return false;
  std::string scratch;
  return Text(offset, length, scratch) == expected;
}

void ByteSource::Touch(std::int64_t offset, std::int64_t length) const {
  if (length > 0 && !Contains(offset, length) && offset + length > size_) NotePastEnd(offset);
}

}  // namespace qel
