// The scratch folder on Windows: a new folder under the user's own temporary folder, whose
// access list it inherits (the user, the system and administrators alone).
#include "scratch_folder.h"

#include <windows.h>

#include <filesystem>
#include <random>

#include "system_error.h"
#include "wide_text.h"

namespace qel {

int ScratchFolder::Make() {
  wchar_t parent[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, parent);
  if (length == 0 || length > MAX_PATH) return win32::LastErrno();
  std::wstring base(parent, length);
  while (base.size() > 3 && (base.back() == L'\\' || base.back() == L'/')) base.pop_back();
  parent_ = win32::Utf8(base);
  std::random_device random;
  for (int attempt = 0;; ++attempt) {
    const std::wstring candidate = base + L"\\qeldb-" + std::to_wstring(GetCurrentProcessId()) +
                                   L"-" + std::to_wstring(random());
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = win32::Utf8(candidate);
      return 0;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS || attempt == 100) return win32::LastErrno();
  }
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(win32::Wide(path_)), ignored);
}

}  // namespace qel
