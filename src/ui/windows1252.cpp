// Windows-1252 decoding: Latin-1 apart from the 32 bytes 0x80..0x9F.
#include "windows1252.h"

#include "windows1252_text.h"

namespace qel {

namespace {
QChar Decode(unsigned char byte) {
  return QChar(static_cast<char16_t>(Windows1252CodePoint(byte)));
}
}  // namespace

QString DecodeWindows1252(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char c : bytes) *out++ = Decode(static_cast<unsigned char>(c));
  return text;
}

QString DisplayText(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      text += QChar('\n');
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      continue;
    }
    text += Decode(static_cast<unsigned char>(bytes[i]));
  }
  return text;
}

}  // namespace qel
