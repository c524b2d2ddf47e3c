// Texts of the database file, one Windows-1252 byte per character, decoded for display.
#pragma once

#include <QString>
#include <array>
#include <string_view>

namespace qel {

// Every byte as the Windows-1252 code page reads it (0x80..0x9F through its table; the five
// bytes it leaves unassigned become the control characters of the same number).
QString DecodeWindows1252(std::string_view bytes);
// The character of every byte, as DecodeWindows1252 gives it.
const std::array<char16_t, 256>& Windows1252Characters();

// The same for a text box: CR LF, and a lone CR, become '\n', the only line break it then holds.
QString DisplayText(std::string_view bytes);

}  // namespace qel
