// Text of the database file is Windows-1252, one byte per character: the one table that turns
// it into Unicode, for the window, the terminal, the deletion manifest and JSON alike.
#pragma once

#include <string>
#include <string_view>

namespace qel {

// The Unicode code point of a Windows-1252 byte (Latin-1 apart from 0x80..0x9F; the five bytes
// the code page leaves unassigned become the control characters of the same number).
char32_t Windows1252CodePoint(unsigned char byte);
// The UTF-8 of a byte of 0x80 or over (two or three bytes) written at out; returns their end.
char* PutWindows1252HighAsUtf8(char* out, unsigned char byte);

// The bytes as UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes);
// The bytes as UTF-8, added to the end of text.
void AppendWindows1252AsUtf8(std::string& text, std::string_view bytes);

}  // namespace qel
