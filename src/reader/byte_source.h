// The input as the decoders read it: bounds-checked, little-endian, zero past the end.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "byte_buffer.h"
#include "byte_stream.h"
#include "content_hash.h"
#include "file_view.h"
#include "input_handle.h"
#include "pages_ahead.h"

namespace qel {

// Owns the bytes of one input file, either whole in memory or as a window that moves forward
// through the open file: over a view of the file where the system offers one (nothing copied),
// else read once, in large pieces, into one reused buffer. Or the bytes of a stream of unknown
// size, read forward as they arrive into such a window: its length is known once its end has
// arrived, and until then a bounds check waits for the bytes it asks about, or the end. A pass
// that walks the input needs no memory of its size in any of these ways. Reads past the end give
// zero bytes; the source remembers the first offset where that happened so that a caller can
// say so.
class ByteSource {
 public:
  ByteSource() = default;
  explicit ByteSource(std::string_view bytes);
  ByteSource(ByteBuffer bytes, std::int64_t size);
  // Reads the open file of the given size as it goes, through a view of it when asked for and
  // the system offers one; the file must outlive the source.
  static ByteSource Streaming(const InputHandle* file, std::int64_t size, bool view);
  // Reads the stream as a pass asks for its bytes. Nothing before the bytes a pass keeps (see
  // KeepFrom) can be read again.
  static ByteSource Stream(std::unique_ptr<ByteStream> stream);
  ~ByteSource() = default;
  ByteSource(ByteSource&& other) noexcept;
  ByteSource& operator=(ByteSource&& other) noexcept;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;

  // The input's length; for a stream whose end has not arrived yet, the bytes that have.
  std::int64_t Size() const { return size_; }
  // False for a stream until its end has arrived.
  bool SizeKnown() const { return !open_; }
  // True for a stream, whose size was not known when the pass began.
  bool Streamed() const { return stream_ != nullptr; }
  bool Whole() const { return file_ == nullptr && !stream_; }
  // The whole file; only for a source held whole.
  const char* Data() const { return data_; }
  // The view the streaming source reads through, or null (held whole, or read into memory).
  const FileView* View() const { return view_.get(); }

  // True when offset .. offset+length-1 lie inside the file; written so it cannot overflow. A
  // stream is read on until they have arrived or its end has: the bytes at hand may move.
  bool Contains(std::int64_t offset, std::int64_t length) const {
    return (offset >= 0 && length >= 0 && offset <= size_ && length <= size_ - offset) ||
           (open_ && Await(offset, length));
  }

  // The bytes offset .. offset+length-1, which must lie inside the file. The pointer stays
  // valid until the next read of bytes outside the ones already at hand.
  const char* At(std::int64_t offset, std::int64_t length) const {
    if (offset >= base_ && offset - base_ + length <= filled_) return data_ + (offset - base_);
    return Load(offset, length);
  }

  // How many bytes from offset on are at hand without a read (0 when offset is not), with
  // bytes set to the first: a decoder reads a record that lies inside them directly. They stay
  // valid until the next read of bytes outside them.
  std::int64_t AtHand(std::int64_t offset, const char*& bytes) const {
    if (offset < base_ || offset >= base_ + filled_) return 0;
    bytes = data_ + (offset - base_);
    return base_ + filled_ - offset;
  }

  // A streaming source may forget the bytes before offset. Through a view, the bytes a little
  // way past it are asked for from memory now: a walk reads the file forward, and would wait
  // for each record's first bytes in turn.
  void KeepFrom(std::int64_t offset) {
    keepFrom_ = offset;
    if (offset + kFetchAhead > fetchedTo_) FetchAhead(offset + kFetchAhead);
  }

  // Through a view, lets the process forget the pages around offset, which a read aside from
  // the walk brought in (the system maps up to a few megabytes for one read).
  void ForgetAround(std::int64_t offset) const {
    constexpr std::int64_t kAround = std::int64_t{4} << 20;
    if (view_)
      view_->Release(std::max<std::int64_t>(0, offset - kAround),
                     std::min(size_, offset + kAround));
  }

  // The 4 bytes at offset, low byte first; the caller has checked Contains(offset, 4).
  std::uint32_t Le32(std::int64_t offset) const { return Le32(At(offset, 4)); }
  // The same of 4 bytes already at hand.
  static std::uint32_t Le32(const char* bytes) {
    std::uint32_t value;
    std::memcpy(&value, bytes, 4);
    static_assert(std::endian::native == std::endian::little);
    return value;
  }

  // The byte at a 0-based offset; 0 past the end (or before the start).
  std::uint8_t Byte(std::int64_t offset) const;

  // The n bytes at offset as text; bytes past the end read as zero. The view stays valid until
  // the next read, or the next call with the same scratch string.
  std::string_view Text(std::int64_t offset, std::int64_t length, std::string& scratch) const {
    if (length <= 0) return {};
    if (Contains(offset, length)) return {At(offset, length), static_cast<std::size_t>(length)};
    return TextPastEnd(offset, length, scratch);
  }

  // True when the length bytes at offset equal the expected text.
  bool TextEquals(std::int64_t offset, std::int64_t length, std::string_view expected) const;

  // The first offset at or after from where pattern starts, or -1. A streaming source forgets,
  // as it scans, all but the 16 bytes before the scan point.
  std::int64_t Find(std::string_view pattern, std::int64_t from);

  // Records a read of bytes that are passed over, so that one past the end is still noticed.
  void Touch(std::int64_t offset, std::int64_t length) const;

  // From now on a streaming source hashes the bytes of the file as it first reads them, so that
  // a later read of the same file can be told apart from a file changed in between.
  void HashReads();
  // The hash of the whole file as read, when every byte was read, in order, since HashReads.
  std::optional<std::uint64_t> ReadDigest() const;

  // First offset at which a read ran past the end (or found the file cut short), or -1.
  std::int64_t FirstPastEnd() const {
    const std::int64_t missing = view_ ? view_->FirstMissing() : -1;
    if (missing < 0) return firstPastEnd_;
    return firstPastEnd_ < 0 ? missing : std::min(firstPastEnd_, missing);
  }

 private:
  const char* Load(std::int64_t offset, std::int64_t length) const;
  bool Await(std::int64_t offset, std::int64_t length) const;
  void ReadStream(std::int64_t keep) const;
  static constexpr std::int64_t kFetchAhead = std::int64_t{8} << 10;
  // How far a view's window moves between two lets-go of the pages behind it.
  static constexpr std::int64_t kLetGoStep = std::int64_t{1} << 20;
  void FetchAhead(std::int64_t to);
  const char* MoveView(std::int64_t start, std::int64_t end, std::int64_t offset) const;
  std::string_view TextPastEnd(std::int64_t offset, std::int64_t length,
                               std::string& scratch) const;
  void NotePastEnd(std::int64_t offset) const;
  void HashRead(std::int64_t from, std::int64_t to) const;

  // The bytes base_ .. base_+filled_-1 of the file are at hand from data_: in window_, or in
  // the view.
  mutable const char* data_ = nullptr;
  mutable ByteBuffer window_;
  std::unique_ptr<FileView> view_;
  // For a large file's view, a thread that maps its pages a little ahead of the window and lets
  // go of those behind it.
  std::unique_ptr<PagesAhead> viewAhead_;
  mutable std::int64_t releasedTo_ = 0;  // the view's pages before this are let go
  // The view's bytes before this were asked for; never, for a source without a view.
  std::int64_t fetchedTo_ = INT64_MAX;
  mutable std::int64_t capacity_ = 0;
  mutable std::int64_t base_ = 0;
  mutable std::int64_t filled_ = 0;
  mutable std::int64_t size_ = 0;  // grows as a stream arrives
  std::int64_t keepFrom_ = 0;
  const InputHandle* file_ = nullptr;  // not owned
  std::unique_ptr<ByteStream> stream_;
  mutable bool open_ = false;  // a stream whose end has not arrived
  mutable std::int64_t firstPastEnd_ = -1;
  struct ReadHash {
    ContentHash hash;
    std::int64_t hashedTo = 0;  // every byte before this was hashed, in order
    bool gap = false;           // a byte was never read
  };
  std::unique_ptr<ReadHash> readHash_;
};

}  // namespace qel
