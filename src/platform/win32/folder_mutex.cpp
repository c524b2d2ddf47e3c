// Folder locks as named mutexes.
#include "folder_mutex.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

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
std::wstring MutexName(const FileStatus& folder) {
  wchar_t text[64];
  std::swprintf(text, 64, L"qeldb-folder-%08lx-%08lx%08lx",
                static_cast<unsigned long>(folder.device),
                static_cast<unsigned long>(folder.inode >> 32),
                static_cast<unsigned long>(folder.inode & 0xFFFFFFFFu));
  return text;
}

}  // namespace

int LockFolderMutex(const FileStatus& folder, int& handle) {
  handle = -1;
  const std::wstring name = MutexName(folder);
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
