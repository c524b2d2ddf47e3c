// Standard streams on Windows: written with WriteFile, so bytes go out exactly as given.
#include "standard_streams.h"

#include <windows.h>

#include <cerrno>

#include "system_error.h"

namespace qel {

namespace {
constexpr DWORD kStdHandles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
HANDLE HandleOf(StandardStream stream) {
  return ::GetStdHandle(kStdHandles[static_cast<int>(stream)]);
}
}  // namespace

void ReserveStandardStreams() {
  for (const DWORD which : kStdHandles) {
    const HANDLE handle = ::GetStdHandle(which);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) continue;
    // Read-only, so a write to a missing standard output fails as it would have.
    const HANDLE placeholder =
        ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, 0, nullptr);
    if (placeholder != INVALID_HANDLE_VALUE) ::SetStdHandle(which, placeholder);
  }
}

bool IsTerminal(StandardStream stream) {
  DWORD mode = 0;
  return ::GetConsoleMode(HandleOf(stream), &mode) != 0;
}

int WriteStandard(StandardStream stream, const char* data, std::size_t size) {
  const HANDLE handle = HandleOf(stream);
  std::size_t done = 0;
  while (done < size) {
    const std::size_t left = size - done;
    const DWORD piece = static_cast<DWORD>(left < (DWORD{1} << 30) ? left : (DWORD{1} << 30));
    DWORD written = 0;
    if (!::WriteFile(handle, data + done, piece, &written, nullptr)) return win32::LastErrno();
    if (written == 0) return EIO;
    done += written;
  }
  return 0;
}

}  // namespace qel
