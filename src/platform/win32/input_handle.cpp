// The input file on Windows: opened sharing read, write and delete, read at offsets.
#include "input_handle.h"

#include <windows.h>

#include <cerrno>

#include "file_information.h"
#include "system_error.h"
#include "wide_text.h"

namespace qel {

const int kHeldByAnotherProgram = EBUSY;  // a sharing or lock violation

namespace {
HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
}  // namespace

int InputHandle::Open(const std::string& path, FileStatus& status) {
  Close();
  // Backup semantics let a folder open too, so that it is named as a folder; the server may
  // write, rename or delete the file while it is open here.
  HANDLE handle = ::CreateFileW(win32::Wide(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return win32::LastErrno();
  if (const int error = win32::StatusOfHandle(handle, status)) {
    ::CloseHandle(handle);
    return error;
  }
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  return 0;
}

long InputHandle::ReadAt(char* data, std::size_t size, std::int64_t offset) const {
  constexpr std::size_t kMostAtOnce = std::size_t{1} << 30;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD read = 0;
  const DWORD wanted = static_cast<DWORD>(size < kMostAtOnce ? size : kMostAtOnce);
  if (!::ReadFile(AsHandle(handle_), data, wanted, &read, &at)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_HANDLE_EOF) return 0;
    return -win32::ErrnoOf(error);
  }
  return static_cast<long>(read);
}

int InputHandle::Status(FileStatus& status) const {
  return win32::StatusOfHandle(AsHandle(handle_), status);
}

void InputHandle::Close() {
  if (handle_ != -1) ::CloseHandle(AsHandle(handle_));
  handle_ = -1;
}

int StatusOfPath(const std::string& path, FileStatus& status) {
  return win32::StatusOfName(path, status, true);
}

}  // namespace qel
