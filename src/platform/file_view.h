// The open input file seen in place, straight from the system's cache, where the system can
// show it so: reading it copies nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "input_handle.h"

namespace qel {

// A read-only view of the first size bytes of an open file. The server may cut the file short
// while the view is open: the bytes it no longer has then read as zero (never a fault), and the
// view remembers the first offset where that was noticed.
class FileView {
 public:
  // A view of the file, or null where the system shows none (then the file is read into
  // memory instead). Windows shows none: a view there stops the server from cutting its file.
  static std::unique_ptr<FileView> Of(const InputHandle& file, std::int64_t size);
  ~FileView();
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;

  // How much of the view a pass takes at a time: little enough to stay in the processor's cache
  // between the reads of one piece (a hash, then a walk or a copy).
  static constexpr std::int64_t kPiece = std::int64_t{256} << 10;

  const char* Data() const { return data_; }
  std::int64_t Size() const { return size_; }
  // Lets the process forget the pages of offsets from .. to-1 (a pass is past them): they stay
  // in the system's cache and read as before, but no longer count as this process's memory.
  void Release(std::int64_t from, std::int64_t to) const;
  // For a pass reading forward, now at offset: lets go of what lies between released and offset
  // once that comes to a few megabytes, and moves released up.
  void ReleaseBehind(std::int64_t& released, std::int64_t offset) const {
    if (offset - released < kReleaseStep) return;
    Release(released, offset);
    released = offset;
  }
  // The first offset found missing from the file (it was cut short while in view), or -1.
  std::int64_t FirstMissing() const { return firstMissing_->load(std::memory_order_relaxed); }

 private:
  static constexpr std::int64_t kReleaseStep = std::int64_t{4} << 20;

  FileView(const char* data, std::int64_t size, int slot, const std::atomic<std::int64_t>* missing);
  const char* data_;
  std::int64_t size_;
  int slot_;                                       // where the fault handler finds this view
  const std::atomic<std::int64_t>* firstMissing_;  // kept there by the handler
};

}  // namespace qel
