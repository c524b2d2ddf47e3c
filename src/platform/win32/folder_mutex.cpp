// Folder locks as named mutexes.
#include "folder_mutex.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>

#include "system_error.h"
#include "wide_text.h"

namespace qel::win32 {

namespace {

struct HeldLock {
  HANDLE mutex;
  std::wstring name;
};

// A mutex is taken again by the thread that holds it: passes in this process are kept apart
// by the names held here.
std::mutex heldGuard;
std::map<int, HeldLock> held;
int nextHandle = 1;

int MutexName(const std::string& folder, std::wstring& name) {
  const HANDLE handle = ::CreateFileW(Wide(folder).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastErrno();
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(handle, &info);
  const int error = known ? 0 : LastErrno();
  ::CloseHandle(handle);
  if (!known) return error;
  wchar_t text[64];
  std::swprintf(text, 64, L"qeldb-folder-%08lx-%08lx%08lx",
                static_cast<unsigned long>(info.dwVolumeSerialNumber),
                static_cast<unsigned long>(info.nFileIndexHigh),
                static_cast<unsigned long>(info.nFileIndexLow));
  name = text;
  return 0;
}

}  // namespace

int LockFolderMutex(const std::string& folder, int& handle) {
  handle = -1;
  std::wstring name;
  if (const int error = MutexName(folder, name)) return error;
  const std::lock_guard guard(heldGuard);
  for (const auto& [number, lock] : held)
    if (lock.name == name) return EWOULDBLOCK;
  // Global: passes in other sessions (a service, another user's console) see it too.
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, (L"Global\\" + name).c_str());
  if (!mutex) mutex = ::CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str());
  if (!mutex) return LastErrno();
  const DWORD waited = ::WaitForSingleObject(mutex, 0);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {  // abandoned: its pass died
    ::CloseHandle(mutex);
    return waited == WAIT_TIMEOUT ? EWOULDBLOCK : LastErrno();
  }
  handle = nextHandle++;
  held[handle] = {mutex, name};
  return 0;
}

void UnlockFolderMutex(int handle) {
  const std::lock_guard guard(heldGuard);
  const auto lock = held.find(handle);
  if (lock == held.end()) return;
  ::ReleaseMutex(lock->second.mutex);
  ::CloseHandle(lock->second.mutex);
  held.erase(lock);
}

}  // namespace qel::win32
