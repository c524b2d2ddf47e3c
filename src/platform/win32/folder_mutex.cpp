// Folder locks as named mutexes.
#include "folder_mutex.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>

#include "file_information.h"
#include "system_error.h"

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

// After the folder's identity: every spelling of one folder takes one lock.
int MutexName(const std::string& folder, std::wstring& name) {
  FileStatus status;
  if (const int error = StatusOfName(folder, status, /*followLinks=*/true)) return error;
  wchar_t text[64];
  std::swprintf(text, 64, L"qeldb-folder-%08lx-%08lx%08lx",
                static_cast<unsigned long>(status.device),
                static_cast<unsigned long>(status.inode >> 32),
                static_cast<unsigned long>(status.inode & 0xFFFFFFFFu));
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
