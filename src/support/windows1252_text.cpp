// The Windows-1252 table.
#include "windows1252_text.h"

#include <cstdint>
#include <cstring>

namespace qel {

namespace {
// Indexed by byte - 0x80, so byte 0x80 gives 0x20AC and byte 0x9F gives 0x0178. The order of the
// entries is what carries the mapping.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};
}  // namespace

char32_t Windows1252CodePoint(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : char32_t{byte};
}

char* PutWindows1252HighAsUtf8(char* out, unsigned char byte) {
  const char32_t u = Windows1252CodePoint(byte);
  // No value from the table or from Latin-1 passes 0xFFFF, so three bytes are enough: 0xE9 stays
  // U+00E9 and becomes C3 A9, while 0x80 becomes U+20AC and E2 82 AC. A byte under 0x80 must not
  // come here, as it would get an overlong two-byte form.
  if (u < 0x800) {
    *out++ = static_cast<char>(0xC0 | (u >> 6));
  } else {
    *out++ = static_cast<char>(0xE0 | (u >> 12));
    *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
  }
  *out++ = static_cast<char>(0x80 | (u & 0x3F));
  return out;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string text;
  // A lower bound only: each byte of 0x80 or over takes two or three bytes, and the string then
  // grows by itself.
  text.reserve(bytes.size());
  AppendWindows1252AsUtf8(text, bytes);
  return text;
}

void AppendWindows1252AsUtf8(std::string& text, std::string_view bytes) {
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  while (at < end) {
    // Most text is ASCII, which stays as it is: such runs go in whole, found a word at a time.
    const char* run = at;
    // Stops at the first word with a high bit set in one of its bytes, or with fewer than eight
    // bytes left; the byte loop below then finds the exact end of the run.
    for (std::uint64_t word; end - at >= 8; at += 8) {
      std::memcpy(&word, at, 8);
      if (word & 0x8080808080808080u) break;
    }
    while (at < end && static_cast<unsigned char>(*at) < 0x80) ++at;
    text.append(run, static_cast<std::size_t>(at - run));
    if (at == end) break;
    char utf8[3];
    const char* utf8End = PutWindows1252HighAsUtf8(utf8, static_cast<unsigned char>(*at++));
    text.append(utf8, static_cast<std::size_t>(utf8End - utf8));
  }
}

}  // namespace qel
