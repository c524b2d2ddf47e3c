// The output file operations on Windows. Handles, of files and of folders, are C runtime
// descriptors wrapping Windows handles, so that they fit the seam's small numbers.
//
// The Win32 calls open nothing relative to a folder handle, so a name in a held folder is
// reached by the folder's final path, asked of the handle each time: a folder renamed or moved
// meanwhile is still found where it now is. The entry itself is opened as a reparse point, so a
// link (a symbolic link, a junction) in the folder is never followed.
#include "output_file_system.h"

#include <aclapi.h>
#include <io.h>
#include <sddl.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>
#include <vector>

#include "file_information.h"
#include "folder_mutex.h"
#include "system_error.h"
#include "wide_text.h"

namespace qel {

namespace {

// Carries out the output file operations with Win32 calls and reports failures as errno values.
// New files are opened by CreateNew and wrapped by Adopt into a descriptor; the write and sync
// calls turn it back into a Windows handle with HandleOf, and Close ends both. Methods returning
// an int status give 0 or an errno, while the two writes give a byte count or a negated errno.
// Paths arrive as UTF-8 and are widened at each call. The share mode below includes deletion, so a
// file can be renamed or removed while a handle to it is open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Only borrows the handle: the descriptor still owns it, so the result must not go to CloseHandle.
HANDLE HandleOf(int handle) { return reinterpret_cast<HANDLE>(::_get_osfhandle(handle)); }

// A Windows handle closed when it goes, until a descriptor adopts it.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  ~OwnedHandle() { Reset(); }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    Reset();
    handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    return *this;
  }

  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE Release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
  void Reset() {
    if (Valid()) ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// What the security calls hand back, freed with LocalFree.
struct LocalFreer {
  void operator()(void* memory) const { ::LocalFree(memory); }
};
using LocalMemory = std::unique_ptr<void, LocalFreer>;

// A descriptor for a Windows handle; the handle is closed when it cannot have one.
int Adopt(OwnedHandle& handle, int& descriptor) {
  descriptor = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle.Get()), 0);
  if (descriptor < 0) return EMFILE;
  handle.Release();
  return 0;
}

// Fills the trailing "XXXXXX" of a template with letters and digits, different on every call.
void FillTemplate(std::string& pathTemplate, unsigned attempt) {
  // Needs at least six characters, or the start position below wraps around; CreateTemp checks
  // this and CanWrite builds its name with the suffix.
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static LONG counter = 0;
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  // The counter is raised atomically, so threads of one process get different values even on the
  // same clock tick; the process id separates processes.
  std::uint64_t bits = static_cast<std::uint64_t>(now.QuadPart) * 6364136223846793005ULL +
                       (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 20) +
                       static_cast<std::uint64_t>(::InterlockedIncrement(&counter)) * 7919 +
                       attempt;
  const std::size_t at = pathTemplate.size() - 6;
  // Writes the number in base 62, lowest digit first. For bits = 125 the first digit is 125 % 62 =
  // 1, 'b', then 125 / 62 = 2, 'c', then four zeros: "bcaaaa".
  for (std::size_t i = 0; i < 6; ++i) {
    pathTemplate[at + i] = kLetters[bits % 62];
    bits /= 62;
  }
}

// "\\?\C:\x" -> "C:\x", "\\?\UNC\server\share" -> "\\server\share".
std::wstring WithoutVerbatimPrefix(std::wstring path) {
  // The UNC form is tested first because the shorter prefix matches it too and would leave
  // "UNC\server\share". Position 7 is the backslash after UNC, so adding one more gives the
  // leading pair.
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\" + path.substr(7);
  if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

// The path the system now knows an open file or folder by, in the "\\?\" form: it takes paths
// longer than MAX_PATH and is never parsed again (no "." or trailing dots dropped, no devices).
// Some network file systems cannot normalize a name: the name it was opened by serves then.
int FinalPathOf(HANDLE handle, std::wstring& path) {
  std::wstring buffer(MAX_PATH, L'\0');
  DWORD form = FILE_NAME_NORMALIZED;
  for (;;) {
    const DWORD length = ::GetFinalPathNameByHandleW(
        handle, buffer.data(), static_cast<DWORD>(buffer.size()), form | VOLUME_NAME_DOS);
    if (length == 0 && form == FILE_NAME_NORMALIZED) {
      form = FILE_NAME_OPENED;
      continue;
    }
    if (length == 0) return win32::LastErrno();
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    buffer.resize(length);  // too small: length is the size it needs
  }
  if (buffer.rfind(L"\\\\?\\", 0) == 0)
    path = std::move(buffer);
  else if (buffer.rfind(L"\\\\", 0) == 0)
    path = L"\\\\?\\UNC\\" + buffer.substr(2);
  else
    path = L"\\\\?\\" + buffer;
  return 0;
}

// A name of an entry right in the folder: nothing the system would read as a path, a stream or
// the folder itself.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\:\0", 4)) == std::string::npos;
}

// The path of an open folder, ending in a backslash, built from its final path alone, and
// checked to lead to that folder still: where the system names a moved folder by where it was
// (Wine does), a folder made since at the old path is never worked in. The check is tried twice,
// as the folder may be moved between the two looks.
int FolderPath(int folder, std::wstring& path) {
  if (folder < 0) return EBADF;
  FileStatus held;
  if (const int error = win32::StatusOfHandle(HandleOf(folder), held)) return error;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (const int error = FinalPathOf(HandleOf(folder), path)) return error;
    const OwnedHandle again(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    FileStatus found;
    if (again.Valid() && win32::StatusOfHandle(again.Get(), found) == 0 && found.SameFile(held)) {
      if (path.back() != L'\\') path += L'\\';  // a volume's root ends in one already
      return 0;
    }
  }
  return ENOENT;
}

// A name the system reads as a device wherever it stands (NUL, CON, COM1, ...). Through the
// folder's verbatim path it would be a plain file of that name instead, one most programs can
// neither open nor remove: such a name is never created, moved or removed here.
bool NamesADevice(const std::string& name) { return win32::NamesADevice(win32::Wide(name)); }

// The path of a name right in an open folder.
int EntryPath(int folder, const std::string& name, std::wstring& path) {
  if (!IsPlainName(name) || NamesADevice(name)) return EINVAL;
  if (const int error = FolderPath(folder, path)) return error;
  path += win32::Wide(name);
  return 0;
}

// Opens an entry of the folder itself, a link never followed.
int OpenIn(int folder, const std::string& name, DWORD access, DWORD disposition, DWORD flags,
           OwnedHandle& handle) {
  std::wstring path;
  if (const int error = EntryPath(folder, name, path)) return error;
  handle = OwnedHandle(::CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition,
                                     flags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  return handle.Valid() ? 0 : win32::LastErrno();
}

int CreateNewIn(int folder, const std::string& name, DWORD flags, OwnedHandle& handle) {
  return OpenIn(folder, name, GENERIC_READ | GENERIC_WRITE | DELETE, CREATE_NEW,
                FILE_ATTRIBUTE_NORMAL | flags, handle);
}

bool IsLinkTag(DWORD tag) {
  return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT;
}

// Opens a file of the folder to read, never through a link (ELOOP). A reparse point that is no
// link (a cloud placeholder, a deduplicated file) holds its data behind its filter, so it is
// opened again through it, and must still be the same file.
int OpenToReadIn(int folder, const std::string& name, OwnedHandle& handle) {
  if (const int error =
          OpenIn(folder, name, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, handle))
    return error;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!::GetFileInformationByHandleEx(handle.Get(), FileAttributeTagInfo, &tag, sizeof tag))
    return win32::LastErrno();
  if (!(tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return 0;
  if (IsLinkTag(tag.ReparseTag)) return ELOOP;
  std::wstring path;
  if (const int error = EntryPath(folder, name, path)) return error;
  OwnedHandle through(::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!through.Valid()) return win32::LastErrno();
  FileStatus before, after;
  if (const int error = win32::StatusOfHandle(handle.Get(), before)) return error;
  if (const int error = win32::StatusOfHandle(through.Get(), after)) return error;
  if (!before.SameFile(after)) return ELOOP;  // replaced by a link in between
  handle = std::move(through);
  return 0;
}

// The string form of a security identifier ("S-1-5-32-544").
int SidText(PSID sid, std::string& text) {
  wchar_t* raw = nullptr;
  if (!::ConvertSidToStringSidW(sid, &raw)) return win32::LastErrno();
  const LocalMemory owned(raw);
  text = win32::Utf8(raw);
  return 0;
}

}  // namespace

int OutputFileSystem::OpenFolder(const std::string& path, int& folder) {
  folder = -1;
  // Shared every way, so the folder can still be renamed or moved while it is held; backup
  // semantics are what open a folder at all.
  OwnedHandle handle(::CreateFileW(win32::Wide(path).c_str(),
                                   FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.Valid()) return win32::LastErrno();
  FileStatus status;
  if (const int error = win32::StatusOfHandle(handle.Get(), status)) return error;
  if (status.kind != FileKind::kFolder) return ENOTDIR;
  return Adopt(handle, folder);
}
void OutputFileSystem::CloseFolder(int folder) {
  if (folder >= 0) ::_close(folder);
}
int OutputFileSystem::FolderStatus(int folder, FileStatus& status) {
  if (folder < 0) return EBADF;
  return win32::StatusOfHandle(HandleOf(folder), status);
}
int OutputFileSystem::RealPathOf(int folder, std::string& path) {
  std::wstring wide;
  if (const int error = FolderPath(folder, wide)) return error;
  // "\\?\C:\x\" -> "C:\x"; a volume's root keeps its backslash.
  wide = WithoutVerbatimPrefix(std::move(wide));
  if (wide.size() > 3 && wide.back() == L'\\') wide.pop_back();
  path = win32::Utf8(wide);
  return 0;
}
int OutputFileSystem::CreateTempIn(int folder, std::string& nameTemplate, int& handle) {
  if (nameTemplate.size() < 6 || nameTemplate.compare(nameTemplate.size() - 6, 6, "XXXXXX") != 0)
    return EINVAL;
  const std::string pattern = nameTemplate;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    nameTemplate = pattern;
    FillTemplate(nameTemplate, attempt);
    OwnedHandle created;
    const int error = CreateNewIn(folder, nameTemplate, 0, created);
    if (error == 0) return Adopt(created, handle);
    if (error != EEXIST) return error;
  }
  return EEXIST;
}
int OutputFileSystem::CreateExclusiveIn(int folder, const std::string& name, int& handle) {
  OwnedHandle created;
  if (const int error = CreateNewIn(folder, name, 0, created)) return error;
  return Adopt(created, handle);
}
// One call writes at most this much: a DWORD holds no more, and callers take partial writes.
static DWORD WriteSize(std::size_t size) {
  return static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
}
int OutputFileSystem::Write(int handle, const char* data, std::size_t size, std::size_t& written) {
  DWORD done = 0;
  const bool wrote = ::WriteFile(HandleOf(handle), data, WriteSize(size), &done, nullptr);
  written = wrote ? done : 0;
  return wrote ? 0 : win32::LastErrno();
}
int OutputFileSystem::WriteAt(int handle, const char* data, std::size_t size, std::int64_t offset,
                              std::size_t& written) {
  // Only WriteAt writes the outputs, so the file position it moves is never used.
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD done = 0;
  const bool wrote = ::WriteFile(HandleOf(handle), data, WriteSize(size), &done, &at);
  written = wrote ? done : 0;
  return wrote ? 0 : win32::LastErrno();
}
void OutputFileSystem::StartWriteback(int, std::int64_t, std::int64_t) {}  // no such hint here
// Windows files have no mode bits nor POSIX owners; the read-only attribute is checked before.
int OutputFileSystem::ChangeMode(int, std::uint32_t) { return 0; }
int OutputFileSystem::ChangeOwner(int, std::uint32_t, std::uint32_t) { return 0; }
int OutputFileSystem::Sync(int handle) {
  return ::FlushFileBuffers(HandleOf(handle)) ? 0 : win32::LastErrno();
}
int OutputFileSystem::Close(int handle) { return ::_close(handle) == 0 ? 0 : EBADF; }
int OutputFileSystem::RenameIn(int folder, const std::string& from, const std::string& to) {
  if (!IsPlainName(from) || !IsPlainName(to) || NamesADevice(from) || NamesADevice(to))
    return EINVAL;
  std::wstring fromPath;
  if (const int error = FolderPath(folder, fromPath)) return error;
  const std::wstring toPath = fromPath + win32::Wide(to);
  fromPath += win32::Wide(from);
  // Write-through: the move is on the disk when this returns, as a folder sync makes it on POSIX.
  // A link is moved, or replaced, as itself.
  return ::MoveFileExW(fromPath.c_str(), toPath.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : win32::LastErrno();
}
int OutputFileSystem::RemoveIn(int folder, const std::string& name) {
  std::wstring path;
  if (const int error = EntryPath(folder, name, path)) return error;
  if (::DeleteFileW(path.c_str())) return 0;
  const DWORD error = ::GetLastError();
  // A link to a folder (a folder symbolic link, a junction) is a folder entry: it goes as one,
  // and what it leads to stays. A folder itself is not removed, as unlink leaves one.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (error != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES ||
      !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return win32::ErrnoOf(error);
  FileStatus status;
  if (StatusIn(folder, name, status) != 0 || status.kind != FileKind::kLink) return EISDIR;
  return ::RemoveDirectoryW(path.c_str()) ? 0 : win32::LastErrno();
}
int OutputFileSystem::StatusIn(int folder, const std::string& name, FileStatus& status) {
  if (IsPlainName(name) && NamesADevice(name)) {  // what the user meant by it, as Status says
    status = FileStatus{};
    status.kind = FileKind::kOther;
    return 0;
  }
  // Attributes only, shared every way: never in the way of another program or pass.
  OwnedHandle handle;
  if (const int error = OpenIn(folder, name, FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, handle))
    return error;
  return win32::StatusOfHandle(handle.Get(), status, /*openedOnLink=*/true);
}
// The final path the link leads to, absolute, as ReadLink gives it; EINVAL for a name that is
// no link, as readlink says.
int OutputFileSystem::ReadLinkIn(int folder, const std::string& name, std::string& target) {
  FileStatus status;
  if (const int error = StatusIn(folder, name, status)) return error;
  if (status.kind != FileKind::kLink) return EINVAL;
  std::wstring path;
  if (const int error = EntryPath(folder, name, path)) return error;
  const OwnedHandle handle(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.Valid()) return win32::LastErrno();
  std::wstring final;
  if (const int error = FinalPathOf(handle.Get(), final)) return error;
  target = win32::Utf8(WithoutVerbatimPrefix(std::move(final)));
  return 0;
}
int OutputFileSystem::ReadWholeIn(int folder, const std::string& name,
                                  const std::function<void(std::string_view)>& sink) {
  OwnedHandle handle;
  if (const int error = OpenToReadIn(folder, name, handle)) return error;
  std::vector<char> buffer(std::size_t{1} << 20);
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(handle.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr))
      return win32::LastErrno();
    if (n == 0) return 0;
    sink(std::string_view(buffer.data(), n));
  }
}
int OutputFileSystem::ReadSmallFileIn(int folder, const std::string& name, std::string& bytes) {
  OwnedHandle handle;
  if (const int error = OpenToReadIn(folder, name, handle)) return error;
  bytes.clear();
  char buffer[4096];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(handle.Get(), buffer, sizeof buffer, &n, nullptr)) return win32::LastErrno();
    if (n == 0 || bytes.size() > (std::size_t{1} << 20)) return 0;
    bytes.append(buffer, n);
  }
}
int OutputFileSystem::ListFolderIn(int folder, std::vector<std::string>& names) {
  std::wstring pattern;
  if (const int error = FolderPath(folder, pattern)) return error;
  pattern += L'*';
  names.clear();
  WIN32_FIND_DATAW entry{};
  const HANDLE search = ::FindFirstFileW(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? 0 : win32::ErrnoOf(error);
  }
  do {
    const std::string name = win32::Utf8(entry.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (::FindNextFileW(search, &entry));
  const DWORD error = ::GetLastError();
  ::FindClose(search);
  return error == ERROR_NO_MORE_FILES ? 0 : win32::ErrnoOf(error);
}
int OutputFileSystem::CanWriteIn(int folder) {
  bool certain = false;
  if (const int error = LooksWritableIn(folder, certain)) return error;
  // Permissions on Windows are access lists: only trying tells. The probe goes when it closes.
  std::string probe = ".qeldb-" + std::to_string(::GetCurrentProcessId()) + "-probe.XXXXXX";
  FillTemplate(probe, 0);
  OwnedHandle handle;
  return CreateNewIn(folder, probe, FILE_FLAG_DELETE_ON_CLOSE, handle);
}
int OutputFileSystem::LooksWritableIn(int folder, bool& certain) {
  // Access lists decide, and only a write reads them all: never certain here.
  certain = false;
  if (folder < 0) return EBADF;
  DWORD flags = 0;
  if (::GetVolumeInformationByHandleW(HandleOf(folder), nullptr, 0, nullptr, nullptr, &flags,
                                      nullptr, 0) &&
      (flags & FILE_READ_ONLY_VOLUME))
    return EROFS;
  return 0;
}
// A folder cannot be flushed on Windows; every rename is written through instead.
int OutputFileSystem::SyncFolderIn(int) { return 0; }
int OutputFileSystem::LockFolder(int folder, int& lock) {
  lock = -1;
  FileStatus identity;
  if (const int error = FolderStatus(folder, identity)) return error;
  return win32::LockFolderMutex(identity, lock);
}
void OutputFileSystem::UnlockFolder(int lock) { win32::UnlockFolderMutex(lock); }
int OutputFileSystem::Status(const std::string& path, FileStatus& status) {
  return win32::StatusOfName(path, status, true);
}
int OutputFileSystem::LinkStatus(const std::string& path, FileStatus& status) {
  return win32::StatusOfName(path, status, false);
}
// The final path the link leads to, absolute: the file it points to is replaced, the link kept.
int OutputFileSystem::ReadLink(const std::string& path, std::string& target) {
  const HANDLE handle = ::CreateFileW(win32::Wide(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return win32::LastErrno();
  std::wstring buffer(32768, L'\0');
  const DWORD length =
      ::GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
  const int error = length == 0 || length >= buffer.size() ? win32::LastErrno() : 0;
  ::CloseHandle(handle);
  if (error) return error;
  buffer.resize(length);
  target = win32::Utf8(WithoutVerbatimPrefix(std::move(buffer)));
  return 0;
}
int OutputFileSystem::OwnerOf(const std::string& path, bool followLinks, std::string& owner) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  const OwnedHandle handle(::CreateFileW(win32::Wide(path).c_str(), READ_CONTROL, kShareAll,
                                         nullptr, OPEN_EXISTING, flags, nullptr));
  if (!handle.Valid()) return win32::LastErrno();
  PSID sid = nullptr;  // inside the descriptor
  PSECURITY_DESCRIPTOR raw = nullptr;
  const DWORD error = ::GetSecurityInfo(handle.Get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                        &sid, nullptr, nullptr, nullptr, &raw);
  if (error != ERROR_SUCCESS) return win32::ErrnoOf(error);
  const LocalMemory descriptor(raw);
  if (!sid) return EIO;
  return SidText(sid, owner);
}
// Empty when the token cannot be read: no owner then matches it.
std::string OutputFileSystem::CurrentUser() {
  HANDLE raw = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw)) return {};
  const OwnedHandle token(raw);
  DWORD size = 0;
  ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return {};
  // Aligned for the TOKEN_USER it holds.
  std::vector<std::uint64_t> buffer((size + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
  if (!::GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size)) return {};
  std::string user;
  if (SidText(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid, user) != 0) return {};
  return user;
}
// Elevated, or holding the administrators' group enabled (no split token of user account
// control): either way the system's administrator, as root is on POSIX.
bool OutputFileSystem::RunsAsAdministrator() {
  HANDLE raw = nullptr;
  if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw)) {
    const OwnedHandle token(raw);
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    if (::GetTokenInformation(token.Get(), TokenElevation, &elevation, sizeof elevation, &size) &&
        elevation.TokenIsElevated)
      return true;
  }
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD sidSize = sizeof sid;
  if (!::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &sidSize)) return false;
  BOOL member = FALSE;
  return ::CheckTokenMembership(nullptr, sid, &member) && member;
}
std::uint32_t OutputFileSystem::NewFileMode() { return 0666; }

}  // namespace qel
