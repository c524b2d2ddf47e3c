// Windows' own code page: a Qt without ICU has no Windows-1252 decoder of its own.
#include <windows.h>

#include "windows1252_reference.h"

namespace qel::test {

QString CodePage1252Reads(char byte) {
  wchar_t wide[4] = {};
  const int length = MultiByteToWideChar(1252, 0, &byte, 1, wide, 4);
  if (length <= 0) return QStringLiteral("(code page 1252 refused the byte)");
  return QString::fromWCharArray(wide, length);
}

}  // namespace qel::test
