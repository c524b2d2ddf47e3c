// Paths and texts: UTF-8 inside the program, UTF-16 at the Windows boundary.
#pragma once

#include <string>
#include <string_view>

namespace qel::win32 {

// Invalid UTF-8 becomes U+FFFD, as the system's own conversion makes it.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace qel::win32
