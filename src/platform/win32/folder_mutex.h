// The lock of an output folder on Windows: a named mutex, so no lock file is left in it.
#pragma once

#include "file_status.h"

namespace qel::win32 {

// Takes the mutex of the folder of that identity (the status of its open handle) without
// waiting: 0 and a handle, EWOULDBLOCK while another pass (in this process or another) holds
// it, or another errno value. The mutex is named after the folder's volume serial number and
// file index, so every spelling of the folder, and the folder wherever it is moved, shares it; a
// pass that dies gives it up with its process. Released on the thread that took it.
int LockFolderMutex(const FileStatus& folder, int& handle);
void UnlockFolderMutex(int handle);

}  // namespace qel::win32
