// What Windows says of an open file, in the tool's own terms.
#pragma once

#include <cstdint>
#include <string>

#include "file_status.h"

namespace qel::win32 {

// The status of an open handle (a file, a folder or a device); 0 or an errno value. A handle
// opened on a link itself (not followed) is reported as a link when it is a symbolic link or a
// junction; other reparse points (cloud placeholders, deduplicated files) are what they hold.
int StatusOfHandle(void* handle, FileStatus& status, bool openedOnLink = false);
// The status of the file a path names; links followed unless followLinks is false, in which
// case a symbolic link is reported as a link. 0 or an errno value.
int StatusOfName(const std::string& path, FileStatus& status, bool followLinks);
// Whether the system reads a path as a device (NUL, CON, COM1, ...) rather than as a file.
bool NamesADevice(const std::wstring& path);
// Nanoseconds since 1970 from a FILETIME's 100-nanosecond ticks since 1601.
std::int64_t UnixNsOf(unsigned long low, unsigned long high);

}  // namespace qel::win32
