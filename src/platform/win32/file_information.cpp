// File status from GetFileInformationByHandle: the volume serial number and file index are the
// file's identity, as the device and inode are on POSIX.
#include "file_information.h"

#include <windows.h>

#include <string>
#include <string_view>

#include "system_error.h"
#include "wide_text.h"

namespace qel::win32 {

std::int64_t UnixNsOf(unsigned long low, unsigned long high) {
  constexpr std::int64_t kTicksTo1970 = 116'444'736'000'000'000;
  const std::int64_t ticks = static_cast<std::int64_t>((std::uint64_t{high} << 32) | low);
  return (ticks - kTicksTo1970) * 100;
}

namespace {
bool IsLink(void* handle) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) return false;
  return tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT;
}
}  // namespace

int StatusOfHandle(void* handle, FileStatus& status, bool openedOnLink) {
  status = FileStatus{};
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    status.kind = FileKind::kOther;  // a device (NUL, CON), a pipe
    return 0;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return LastErrno();
  const DWORD attributes = info.dwFileAttributes;
  const bool link = openedOnLink && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsLink(handle);
  status.kind = link                                      ? FileKind::kLink
                : (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::kFolder
                                                          : FileKind::kRegular;
  status.device = info.dwVolumeSerialNumber;
  status.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  status.size =
      static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
  status.modifiedNs =
      UnixNsOf(info.ftLastWriteTime.dwLowDateTime, info.ftLastWriteTime.dwHighDateTime);
  status.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  status.mode = status.readOnly ? 0444 : 0666;
  return 0;
}

// NUL, CON, COM1 and the like, in any folder and with any extension, are devices: the system
// spells their full path "\\.\NAME".
bool NamesADevice(const std::wstring& path) {
  wchar_t full[MAX_PATH];
  const DWORD length = ::GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
  return length > 4 && length < MAX_PATH && std::wstring_view(full, 4) == L"\\\\.\\";
}

int StatusOfName(const std::string& path, FileStatus& status, bool followLinks) {
  if (NamesADevice(Wide(path))) {
    status = FileStatus{};
    status.kind = FileKind::kOther;
    return 0;
  }
  // Attributes only, shared every way: never in the way of the server or of another pass.
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  HANDLE handle = ::CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastErrno();
  const int error = StatusOfHandle(handle, status, !followLinks);
  ::CloseHandle(handle);
  return error;
}

}  // namespace qel::win32
