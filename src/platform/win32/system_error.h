// A Windows error code in the errno terms the rest of the program speaks.
#pragma once

namespace qel::win32 {

// The errno value closest to a GetLastError() code.
int ErrnoOf(unsigned long error);
// ErrnoOf(GetLastError()).
int LastErrno();

}  // namespace qel::win32
