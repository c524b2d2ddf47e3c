// The lock of an output folder on Windows: a named mutex, so no lock file is left in it.
#pragma once

#include <string>

namespace qel::win32 {

// Takes the folder's mutex without waiting: 0 and a handle, EWOULDBLOCK while another pass
// (in this process or another) holds it, or another errno value. The mutex is named after the
// folder's volume serial number and file index, so every spelling of the folder shares it; a
// pass that dies gives it up with its process. Released on the thread that took it.
int LockFolderMutex(const std::string& folder, int& handle);
void UnlockFolderMutex(int handle);

}  // namespace qel::win32
