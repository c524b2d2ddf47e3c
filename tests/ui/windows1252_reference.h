// The Windows-1252 code page as the system reads it, for one byte: the reference the window's
// own decoder is held to.
#pragma once

#include <QString>

namespace qel::test {

QString CodePage1252Reads(char byte);

}  // namespace qel::test
