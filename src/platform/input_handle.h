// The input database as an open, read-only file: opened without waiting, read at offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "file_status.h"

namespace qel {

// An open file, closed when this goes. Each call returns 0 (or a byte count) on success and an
// errno value (negated for ReadAt) on failure. On Windows the file is opened sharing reading,
// writing and deleting, so the server can still save it.
class InputHandle {
 public:
  InputHandle() = default;
  ~InputHandle();
  InputHandle(InputHandle&& other) noexcept;
  InputHandle& operator=(InputHandle&& other) noexcept;
  InputHandle(const InputHandle&) = delete;
  InputHandle& operator=(const InputHandle&) = delete;

  // Opens path read-only without blocking (a FIFO or device never makes it wait) and takes its
  // status from the open file; reads block as usual afterwards.
  int Open(const std::string& path, FileStatus& status);
  bool IsOpen() const { return handle_ != -1; }
  // The descriptor (or Windows handle), for the platform layer's own use.
  std::intptr_t Native() const { return handle_; }
  long ReadAt(char* data, std::size_t size, std::int64_t offset) const;
  // The status of the open file now.
  int Status(FileStatus& status) const;
  void Close();

 private:
  std::intptr_t handle_ = -1;  // a descriptor, or a Windows handle
};

// The error Open gives when another program holds the file and shares it with nobody (Windows
// only; never given elsewhere).
extern const int kHeldByAnotherProgram;

// The status of the file a path leads to, links followed.
int StatusOfPath(const std::string& path, FileStatus& status);

}  // namespace qel
