// Here Qt's decoder is the code page (ICU or Qt's own tables).
#include <QStringDecoder>

#include "windows1252_reference.h"

namespace qel::test {

QString CodePage1252Reads(char byte) {
  QStringDecoder codePage("windows-1252");
  if (!codePage.isValid()) return QStringLiteral("(no windows-1252 decoder in this Qt)");
  return codePage.decode(QByteArrayView(&byte, 1));
}

}  // namespace qel::test
