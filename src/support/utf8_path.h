// Paths as the program holds them, UTF-8 text, and as the file system library holds them. The
// library's own narrow conversions follow the C runtime's code page on Windows, which would
// lose every letter outside it; these never do (and change nothing on POSIX).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qel {

inline std::filesystem::path PathOf(std::string_view utf8) {
  return std::filesystem::path(
      std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

inline std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace qel
