// The file operations outputs are written and committed with: the seam where tests put faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "file_status.h"

namespace qel {

// Each returns 0 on success and an errno value on failure; what a call finds it stores in its
// last arguments. Handles are small numbers that only this object gives meaning to.
//
// A commit works in folders it holds open, by plain names in them: a folder moved or renamed
// meanwhile is still the one it works in, and a name in it that is a link is the link itself,
// never followed. Only the names a user gave (the output names and the links they lead through)
// are taken as paths.
class OutputFileSystem {
 public:
  virtual ~OutputFileSystem() = default;

  // Opens a folder by its path (links along the path followed: the user named it).
  virtual int OpenFolder(const std::string& path, int& folder);
  virtual void CloseFolder(int folder);
  // The open folder's identity, kind and owner.
  virtual int FolderStatus(int folder, FileStatus& status);
  // Where the open folder is now, absolute, every link on the way resolved: a link's text that
  // is relative is read from there, not from the spelling the folder was opened by.
  virtual int RealPathOf(int folder, std::string& path);

  // Creates a unique file in the folder from a name ending in "XXXXXX", storing its handle.
  virtual int CreateTempIn(int folder, std::string& nameTemplate, int& handle);
  // Creates a file that must not exist yet (EEXIST when it does).
  virtual int CreateExclusiveIn(int folder, const std::string& name, int& handle);
  // Writes up to size bytes, storing how many went (fewer on a full disk, none with an error).
  virtual int Write(int handle, const char* data, std::size_t size, std::size_t& written);
  // The same at an offset, without moving the file position.
  virtual int WriteAt(int handle, const char* data, std::size_t size, std::int64_t offset,
                      std::size_t& written);
  // Asks the system to start writing a range to the disk now, without waiting for it, so the
  // flush at the end has less left to do. Only a hint: it has no result.
  virtual void StartWriteback(int handle, std::int64_t offset, std::int64_t length);
  virtual int ChangeMode(int handle, std::uint32_t mode);
  virtual int ChangeOwner(int handle, std::uint32_t owner, std::uint32_t group);
  virtual int Sync(int handle);
  virtual int Close(int handle);
  // Replaces to, if it exists; both are names in the folder.
  virtual int RenameIn(int folder, const std::string& from, const std::string& to);
  virtual int RemoveIn(int folder, const std::string& name);
  // Never follows a link: a link is reported as one.
  virtual int StatusIn(int folder, const std::string& name, FileStatus& status);
  virtual int ReadLinkIn(int folder, const std::string& name, std::string& target);
  // A file read whole from the disk, piece by piece, into sink.
  virtual int ReadWholeIn(int folder, const std::string& name,
                          const std::function<void(std::string_view)>& sink);
  // A small file read whole (a journal, a lock file); a link is not opened (ELOOP).
  virtual int ReadSmallFileIn(int folder, const std::string& name, std::string& bytes);
  // The names in the folder, without "." and "..".
  virtual int ListFolderIn(int folder, std::vector<std::string>& names);
  // Whether a file can be created in the folder (tried, not only read off the permissions).
  virtual int CanWriteIn(int folder);
  // Whether the folder looks writable, creating nothing: the access check for the effective user
  // and the file system's read-only flag. certain is false where only a write can tell (root,
  // whom the permission bits do not bind; access lists on Windows).
  virtual int LooksWritableIn(int folder, bool& certain);
  virtual int SyncFolderIn(int folder);
  // Takes an exclusive lock of the open folder without waiting: EWOULDBLOCK while another pass
  // holds it; another error where the file system has no such locks.
  virtual int LockFolder(int folder, int& lock);
  virtual void UnlockFolder(int lock);

  // By path, for the names a user gave and the links they lead through. Status follows links.
  virtual int Status(const std::string& path, FileStatus& status);
  virtual int LinkStatus(const std::string& path, FileStatus& status);
  virtual int ReadLink(const std::string& path, std::string& target);
  // Who owns a file: a user number on POSIX, a security identifier on Windows, as text.
  virtual int OwnerOf(const std::string& path, bool followLinks, std::string& owner);
  // The user the pass runs as, in OwnerOf's terms, and whether it is the system's
  // administrator (root), whom no permission stops.
  virtual std::string CurrentUser();
  virtual bool RunsAsAdministrator();

  // The permissions a plainly created file gets (0666 less the umask).
  virtual std::uint32_t NewFileMode();
};

}  // namespace qel
