// What Windows says of an open file, in the tool's own terms.
#pragma once

#include <cstdint>
#include <string>

#include "file_status.h"

namespace qel::win32 {

// The status of an open handle (a file, a folder or a device); 0 or an errno value.
int StatusOfHandle(void* handle, FileStatus& status);
// The status of the file a path names; links followed unless followLinks is false, in which
// case a symbolic link is reported as a link. 0 or an errno value.
int StatusOfName(const std::string& path, FileStatus& status, bool followLinks);
// Nanoseconds since 1970 from a FILETIME's 100-nanosecond ticks since 1601.
std::int64_t UnixNsOf(unsigned long low, unsigned long high);

}  // namespace qel::win32
