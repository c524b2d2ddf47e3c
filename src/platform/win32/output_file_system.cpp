// The output file operations on Windows. Handles are C runtime descriptors wrapping Windows
// handles, so that they fit the seam's small numbers.
#include "output_file_system.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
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

// A descriptor for a Windows handle; the handle is closed when it cannot have one.
int Adopt(HANDLE handle, int& descriptor) {
  // On success the descriptor takes over the handle, and closing the descriptor closes both. The
  // flags can stay 0 because reads and writes go straight to the Windows handle, past the C
  // runtime's text translation.
  descriptor = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), 0);
  if (descriptor >= 0) return 0;
  ::CloseHandle(handle);
  return EMFILE;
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

int CreateNew(const std::string& path, DWORD attributes, HANDLE& handle) {
  // CREATE_NEW makes the existence check and the creation one step, so of two processes wanting
  // the same name only one succeeds; the other gets EEXIST.
  handle = ::CreateFileW(win32::Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                         kShareAll, nullptr, CREATE_NEW, attributes, nullptr);
  return handle == INVALID_HANDLE_VALUE ? win32::LastErrno() : 0;
}

int OpenToRead(const std::string& path, HANDLE& handle) {
  handle = ::CreateFileW(win32::Wide(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  return handle == INVALID_HANDLE_VALUE ? win32::LastErrno() : 0;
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

}  // namespace

// On success the caller's string holds the name of the file made, and the handle is the caller's
// to close.
int OutputFileSystem::CreateTemp(std::string& pathTemplate, int& handle) {
  if (pathTemplate.size() < 6 || pathTemplate.compare(pathTemplate.size() - 6, 6, "XXXXXX") != 0)
    return EINVAL;
  const std::string pattern = pathTemplate;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    pathTemplate = pattern;
    FillTemplate(pathTemplate, attempt);
    HANDLE created = INVALID_HANDLE_VALUE;
    const int error = CreateNew(pathTemplate, FILE_ATTRIBUTE_NORMAL, created);
    if (error == 0) return Adopt(created, handle);
    // Only a name already taken is worth another try; an error such as a missing folder would
    // repeat for every name.
    if (error != EEXIST) return error;
  }
  return EEXIST;
}
int OutputFileSystem::CreateExclusive(const std::string& path, int& handle) {
  HANDLE created = INVALID_HANDLE_VALUE;
  if (const int error = CreateNew(path, FILE_ATTRIBUTE_NORMAL, created)) return error;
  return Adopt(created, handle);
}
// One call writes at most this much: a DWORD holds no more, and callers take partial writes.
static DWORD WriteSize(std::size_t size) {
  // 1 GiB also fits the 32-bit long that the writes return, so a count can never turn negative and
  // look like an error.
  return static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
}
long OutputFileSystem::Write(int handle, const char* data, std::size_t size) {
  DWORD written = 0;
  if (!::WriteFile(HandleOf(handle), data, WriteSize(size), &written, nullptr))
    return -win32::LastErrno();
  return static_cast<long>(written);
}
long OutputFileSystem::WriteAt(int handle, const char* data, std::size_t size,
                               std::int64_t offset) {
  // Only WriteAt writes the outputs, so the file position it moves is never used.
  OVERLAPPED at{};
  // The offset travels in two 32-bit halves: 5 GiB, 0x140000000, becomes Offset 0x40000000 and
  // OffsetHigh 1. The handle is not opened for overlapped use, so the call still waits for the
  // write to finish.
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD written = 0;
  if (!::WriteFile(HandleOf(handle), data, WriteSize(size), &written, &at))
    return -win32::LastErrno();
  return static_cast<long>(written);
}
void OutputFileSystem::StartWriteback(int, std::int64_t, std::int64_t) {}  // no such hint here
// Windows files have no mode bits nor POSIX owners; the read-only attribute is checked before.
int OutputFileSystem::ChangeMode(int, std::uint32_t) { return 0; }
int OutputFileSystem::ChangeOwner(int, std::uint32_t, std::uint32_t) { return 0; }
int OutputFileSystem::Sync(int handle) {
  // Flushing needs a handle with write access, which CreateNew asks for.
  return ::FlushFileBuffers(HandleOf(handle)) ? 0 : win32::LastErrno();
}
// Closes the Windows handle along with the descriptor, so no CloseHandle may follow.
int OutputFileSystem::Close(int handle) { return ::_close(handle) == 0 ? 0 : EBADF; }
int OutputFileSystem::Rename(const std::string& from, const std::string& to) {
  // Write-through: the move is on the disk when this returns, as a folder sync makes it on POSIX.
  return ::MoveFileExW(win32::Wide(from).c_str(), win32::Wide(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : win32::LastErrno();
}
int OutputFileSystem::Remove(const std::string& path) {
  return ::DeleteFileW(win32::Wide(path).c_str()) ? 0 : win32::LastErrno();
}
int OutputFileSystem::Status(const std::string& path, FileStatus& status) {
  return win32::StatusOfName(path, status, true);
}
int OutputFileSystem::LinkStatus(const std::string& path, FileStatus& status) {
  return win32::StatusOfName(path, status, false);
}
// The final path the link leads to, absolute: the file it points to is replaced, the link kept.
int OutputFileSystem::ReadLink(const std::string& path, std::string& target) {
  // Opened without the reparse point flag, so the system follows the link to its end. Backup
  // semantics let the target be a folder, and reading attributes needs no right to the contents.
  const HANDLE handle = ::CreateFileW(win32::Wide(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return win32::LastErrno();
  std::wstring buffer(32768, L'\0');
  const DWORD length =
      ::GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
  const int error = length == 0 || length >= buffer.size() ? win32::LastErrno() : 0;
  ::CloseHandle(handle);
  if (error) return error;
  // On success the length leaves out the terminating zero, so this cuts the buffer to exactly the
  // path.
  buffer.resize(length);
  target = win32::Utf8(WithoutVerbatimPrefix(std::move(buffer)));
  return 0;
}
// The sink gets the file in pieces of up to 1 MiB, each valid only during its call because the
// buffer is reused. An empty file makes no call, and an error midway comes after earlier pieces
// were already delivered.
int OutputFileSystem::ReadWhole(const std::string& path,
                                const std::function<void(std::string_view)>& sink) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (const int error = OpenToRead(path, handle)) return error;
  std::vector<char> buffer(std::size_t{1} << 20);
  int error = 0;
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(handle, buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr)) {
      error = win32::LastErrno();
      break;
    }
    if (n == 0) break;
    sink(std::string_view(buffer.data(), n));
  }
  ::CloseHandle(handle);
  return error;
}
int OutputFileSystem::ReadSmallFile(const std::string& path, std::string& bytes) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (const int error = OpenToRead(path, handle)) return error;
  bytes.clear();
  char buffer[4096];
  int error = 0;
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(handle, buffer, sizeof buffer, &n, nullptr)) {
      error = win32::LastErrno();
      break;
    }
    // The size is tested before appending, so with full 4096-byte reads a longer file stops at 1
    // MiB + 4096 bytes and still returns 0; a result above 1 MiB may therefore be cut short.
    if (n == 0 || bytes.size() > (std::size_t{1} << 20)) break;
    bytes.append(buffer, n);
  }
  ::CloseHandle(handle);
  return error;
}
int OutputFileSystem::ListFolder(const std::string& folder, std::vector<std::string>& names) {
  WIN32_FIND_DATAW entry{};
  const HANDLE search = ::FindFirstFileW((win32::Wide(folder) + L"\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    // Taken before anything else runs, since a later call could replace the thread's last error.
    const DWORD error = ::GetLastError();
    names.clear();
    // A drive's root has no "." entry, so an empty one finds no file at all: that is an empty
    // list, not an error.
    return error == ERROR_FILE_NOT_FOUND ? 0 : win32::ErrnoOf(error);
  }
  names.clear();
  do {
    const std::string name = win32::Utf8(entry.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  return 0;
}
int OutputFileSystem::CanWrite(const std::string& folder) {
  // Permissions on Windows are access lists: only trying tells.
  std::string probe =
      folder + "\\.qeldb-" + std::to_string(::GetCurrentProcessId()) + "-probe.XXXXXX";
  FillTemplate(probe, 0);
  // Delete-on-close makes the CloseHandle below remove the probe, so nothing stays behind in the
  // folder, even if the process dies first.
  const HANDLE handle = ::CreateFileW(win32::Wide(probe).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return win32::LastErrno();
  ::CloseHandle(handle);
  return 0;
}
// A folder cannot be flushed on Windows; every rename is written through instead.
int OutputFileSystem::SyncFolder(const std::string&) { return 0; }
int OutputFileSystem::LockFolder(const std::string& folder, int& handle) {
  // The handle is filled in by the folder mutex code and goes back to it through UnlockFolder.
  return win32::LockFolderMutex(folder, handle);
}
void OutputFileSystem::UnlockFolder(int handle) { win32::UnlockFolderMutex(handle); }
std::uint32_t OutputFileSystem::NewFileMode() { return 0666; }
long OutputFileSystem::CurrentProcess() { return static_cast<long>(::GetCurrentProcessId()); }
bool OutputFileSystem::ProcessRunning(long process) {
  if (process <= 0) return false;
  const HANDLE handle =
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
  // An invalid parameter here means that no process has this id; any other failure counts as
  // running.
  if (!handle) return ::GetLastError() != ERROR_INVALID_PARAMETER;  // denied: it is there
  DWORD code = 0;
  // A process that has ended can still be opened while someone holds a handle to it, so opening it
  // is not proof enough: the exit code must say it is active.
  const bool running = ::GetExitCodeProcess(handle, &code) && code == STILL_ACTIVE;
  ::CloseHandle(handle);
  return running;
}
std::int64_t OutputFileSystem::NowNs() {
  FILETIME now{};
  ::GetSystemTimePreciseAsFileTime(&now);
  return win32::UnixNsOf(now.dwLowDateTime, now.dwHighDateTime);
}
void OutputFileSystem::Pause(int milliseconds) { ::Sleep(static_cast<DWORD>(milliseconds)); }

}  // namespace qel
