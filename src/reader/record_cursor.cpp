// The number read of any width, byte by byte, for numbers not wholly inside the file.
#include "record_cursor.h"

namespace qel {

std::int32_t ReadNumberSlow(const ByteSource& source, std::int64_t endPos, int n) {
  if (n <= 0) return 0;
  const std::int64_t start = endPos - n;
  if (start < 0) return 0;
  // The first byte read, just before endPos, is the most significant.
  std::uint64_t x = 0;
  for (std::int64_t pos = endPos - 1; pos >= start; --pos) {
    if (x * 256 > 0x7FFFFFFFu) return 0;
    x = x * 256 + source.Byte(pos);
  }
  return static_cast<std::int32_t>(x);
}

}  // namespace qel
