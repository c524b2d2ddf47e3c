// Processes and the clock on Windows.
#include "process_clock.h"

#include <windows.h>

#include "file_information.h"

namespace qel {

// Answers questions about processes and time directly from Win32 calls, keeping no state between
// them.
long ProcessClock::CurrentProcess() { return static_cast<long>(::GetCurrentProcessId()); }
bool ProcessClock::ProcessRunning(long process) {
  if (process <= 0) return false;
  const HANDLE handle =
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
  // An id that no process has fails with ERROR_INVALID_PARAMETER; other failures count as running.
  if (!handle) return ::GetLastError() != ERROR_INVALID_PARAMETER;  // denied: it is there
  DWORD code = 0;
  // An ended process can still be opened while a handle to it remains, so the exit code decides.
  const bool running = ::GetExitCodeProcess(handle, &code) && code == STILL_ACTIVE;
  ::CloseHandle(handle);
  return running;
}
std::int64_t ProcessClock::NowNs() {
  FILETIME now{};
  ::GetSystemTimePreciseAsFileTime(&now);
  return win32::UnixNsOf(now.dwLowDateTime, now.dwHighDateTime);
}
void ProcessClock::Pause(int milliseconds) { ::Sleep(static_cast<DWORD>(milliseconds)); }

}  // namespace qel
