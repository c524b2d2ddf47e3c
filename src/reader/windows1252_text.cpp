// The Windows-1252 table.
#include "windows1252_text.h"

namespace qel {

namespace {
// Converts Windows-1252 bytes to UTF-8. This table covers 0x80 to 0x9F, where the code page
// departs from Latin-1; other bytes are their own code point. The appending function copies ASCII
// runs unchanged and sends each remaining byte through the table and the encoder.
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

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  AppendWindows1252AsUtf8(text, bytes);
  return text;
}

void AppendWindows1252AsUtf8(std::string& text, std::string_view bytes) {
  for (const char c : bytes) {
    const char32_t u = Windows1252CodePoint(static_cast<unsigned char>(c));
    if (u < 0x80) {
      text += static_cast<char>(u);
    } else if (u < 0x800) {
      text += static_cast<char>(0xC0 | (u >> 6));
      text += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      text += static_cast<char>(0xE0 | (u >> 12));
      text += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
}

}  // namespace qel
