// Windows-1252 decoding: Latin-1 apart from the 32 bytes 0x80..0x9F.
#include "windows1252.h"

#include <array>

#include "windows1252_text.h"

namespace qel {

// Every byte's character, looked up once per byte of a pane that may hold megabytes.
const std::array<char16_t, 256>& Windows1252Characters() {
  // Filled by the first call and only read afterwards; a local static is initialized once even
  // when several threads arrive together.
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> characters{};
    for (int byte = 0; byte < 256; ++byte)
      characters[static_cast<std::size_t>(byte)] =
          static_cast<char16_t>(Windows1252CodePoint(static_cast<unsigned char>(byte)));
    return characters;
  }();
  return table;
}

QString DecodeWindows1252(std::string_view bytes) {
  const std::array<char16_t, 256>& characters = Windows1252Characters();
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(text.data());
  // Where char is signed, byte 0x80 without the cast would index the table at -128.
  for (const char c : bytes) *out++ = characters[static_cast<unsigned char>(c)];
  return text;
}

QString DisplayText(std::string_view bytes) {
  const std::array<char16_t, 256>& characters = Windows1252Characters();
  // Room for the worst case: no step writes more characters than it reads bytes, and CR LF writes
  // one for two.
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
  char16_t* out = begin;
  const char* in = bytes.data();
  const char* const end = in + bytes.size();
  while (in != end) {
    const auto byte = static_cast<unsigned char>(*in++);
    if (byte != '\r') {
      *out++ = characters[byte];
      continue;
    }
    *out++ = u'\n';
    // A CR as the last byte has nothing after it to look at, hence the test against end.
    if (in != end && *in == '\n') ++in;
  }
  // Cuts the unwritten tail, one character for each CR LF pair.
  text.truncate(out - begin);
  return text;
}

}  // namespace qel
