// Bounds-checked reads from the input, whole in memory or through a moving window.
#include "byte_source.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace qel {

namespace {
constexpr std::int64_t kStreamChunk = std::int64_t{1} << 18;
// A stream's window to begin with, and the least room a read into it is given: less, and what
// is kept is moved to the front, or the window grows.
constexpr std::int64_t kStreamWindow = std::int64_t{1} << 20;
constexpr std::int64_t kStreamReadAtLeast = std::int64_t{1} << 16;
}  // namespace

ByteSource::ByteSource(std::string_view bytes)
    : window_(bytes.size()),
      capacity_(static_cast<std::int64_t>(bytes.size())),
      filled_(static_cast<std::int64_t>(bytes.size())),
      size_(static_cast<std::int64_t>(bytes.size())) {
  if (!bytes.empty()) std::memcpy(window_.Data(), bytes.data(), bytes.size());
  data_ = window_.Data();
}

ByteSource::ByteSource(ByteBuffer bytes, std::int64_t size)
    : window_(std::move(bytes)), capacity_(size), filled_(size), size_(size) {
  data_ = window_.Data();
}

ByteSource ByteSource::Streaming(const InputHandle* file, std::int64_t size, bool view) {
  ByteSource source;
  source.file_ = file;
  source.size_ = size;
  if (view) source.view_ = FileView::Of(*file, size);
  if (source.view_) source.fetchedTo_ = 0;
  // Mapping the pages of the file as the window reaches them costs a walk more than reading
  // them: another thread maps them a little ahead of it.
  constexpr std::int64_t kMappedAheadFrom = std::int64_t{32} << 20;
  constexpr std::size_t kMappedStep = std::size_t{1} << 20;
  if (source.view_ && size >= kMappedAheadFrom) {
    source.viewAhead_ = std::make_unique<PagesAhead>(false, kMappedStep);
    // Letting the pages behind go takes as long again: that thread does it as well.
    source.viewAhead_->SetLetGo([view = source.view_.get()](std::size_t from, std::size_t to) {
      view->Release(static_cast<std::int64_t>(from), static_cast<std::int64_t>(to));
    });
  }
  return source;
}

ByteSource ByteSource::Stream(std::unique_ptr<ByteStream> stream) {
  ByteSource source;
  source.stream_ = std::move(stream);
  source.open_ = true;
  return source;
}

ByteSource::ByteSource(ByteSource&& other) noexcept { *this = std::move(other); }

ByteSource& ByteSource::operator=(ByteSource&& other) noexcept {
  if (this == &other) return *this;
  viewAhead_.reset();  // before the view it maps goes
  data_ = std::exchange(other.data_, nullptr);
  window_ = std::move(other.window_);
  view_ = std::move(other.view_);
  viewAhead_ = std::move(other.viewAhead_);
  releasedTo_ = std::exchange(other.releasedTo_, 0);
  fetchedTo_ = std::exchange(other.fetchedTo_, INT64_MAX);
  capacity_ = std::exchange(other.capacity_, 0);
  base_ = std::exchange(other.base_, 0);
  filled_ = std::exchange(other.filled_, 0);
  size_ = std::exchange(other.size_, 0);
  keepFrom_ = std::exchange(other.keepFrom_, 0);
  file_ = std::exchange(other.file_, nullptr);
  stream_ = std::move(other.stream_);
  open_ = std::exchange(other.open_, false);
  firstPastEnd_ = std::exchange(other.firstPastEnd_, -1);
  readHash_ = std::move(other.readHash_);
  return *this;
}

// Moves the window so that it holds offset .. offset+length-1 (inside the file), keeping what
// is still wanted and reading ahead in large pieces.
const char* ByteSource::Load(std::int64_t offset, std::int64_t length) const {
  if (stream_) {
    // A stream is read only forward: the caller's Contains brought the bytes in, and nothing
    // from where it keeps on was let go.
    if (!Await(offset, length) || offset < base_) std::abort();
    return data_ + (offset - base_);
  }
  // A source held whole has every byte inside the file at hand; callers check Contains.
  if (!file_) std::abort();
  std::int64_t start = std::min(offset, std::max(keepFrom_, base_));
  // A hashed read takes every byte in order: bytes a walk passes over (a record skipped whole)
  // are read too, or the hash would end with a gap and tell nothing.
  if (readHash_ && !readHash_->gap && start > readHash_->hashedTo)
    start = std::max(readHash_->hashedTo, base_);
  if (view_)
    return MoveView(start, std::min(size_, offset + std::max(length, FileView::kPiece)), offset);
  const std::int64_t end = std::min(size_, offset + std::max(length, kStreamChunk));
  std::int64_t kept = 0;
  if (start >= base_ && start < base_ + filled_) kept = base_ + filled_ - start;
  if (end - start > capacity_) {
    const std::int64_t capacity = std::max(end - start, 2 * capacity_);
    ByteBuffer grown(static_cast<std::size_t>(capacity));
    if (kept)
      std::memcpy(grown.Data(), window_.Data() + (start - base_), static_cast<std::size_t>(kept));
    window_ = std::move(grown);
    capacity_ = capacity;
  } else if (kept) {
    std::memmove(window_.Data(), window_.Data() + (start - base_), static_cast<std::size_t>(kept));
  }
  base_ = start;
  filled_ = kept;
  data_ = window_.Data();
  while (base_ + filled_ < end) {
    const long n = file_->ReadAt(window_.Data() + filled_,
                                 static_cast<std::size_t>(end - base_ - filled_), base_ + filled_);
    if (n > 0 && readHash_) HashRead(base_ + filled_, base_ + filled_ + n);
    if (n <= 0) {
      // The file shrank (or failed) while it was read: what is missing reads as zero.
      NotePastEnd(base_ + filled_);
      std::memset(window_.Data() + filled_, 0, static_cast<std::size_t>(end - base_ - filled_));
      filled_ = end - base_;
      break;
    }
    filled_ += n;
  }
  return window_.Data() + (offset - base_);
}

// Reads the stream on until offset .. offset+length-1 have arrived, or its end has; true when
// they lie inside it. What comes before both offset and where the pass keeps on is let go.
bool ByteSource::Await(std::int64_t offset, std::int64_t length) const {
  if (offset < 0 || length < 0 || length > INT64_MAX - offset) return false;
  const std::int64_t need = offset + length;
  while (open_ && size_ < need) ReadStream(std::min(offset, keepFrom_));
  return need <= size_;
}

// One read of what has arrived on the stream, onto the end of the window: base_ + filled_ is
// always size_. Room is made first when little is left, by moving the bytes from keep on to
// the front, and then, if that was not enough, by doubling the window.
void ByteSource::ReadStream(std::int64_t keep) const {
  if (capacity_ - filled_ < kStreamReadAtLeast) {
    const std::int64_t drop = std::clamp(keep - base_, std::int64_t{0}, filled_);
    if (drop > 0) {
      std::memmove(window_.Data(), window_.Data() + drop, static_cast<std::size_t>(filled_ - drop));
      base_ += drop;
      filled_ -= drop;
    }
    if (capacity_ - filled_ < kStreamReadAtLeast) {
      const std::int64_t capacity = std::max(kStreamWindow, 2 * capacity_);
      window_.Grow(static_cast<std::size_t>(capacity), static_cast<std::size_t>(filled_));
      capacity_ = capacity;
    }
    data_ = window_.Data();
  }
  const std::size_t n =
      stream_->Read(window_.Data() + filled_, static_cast<std::size_t>(capacity_ - filled_));
  if (n == 0) {
    open_ = false;
    return;
  }
  filled_ += static_cast<std::int64_t>(n);
  size_ += static_cast<std::int64_t>(n);
}

// The view's window moved to start .. end-1; what it passes over for good is hashed, when asked
// for, and what lies well behind it let go.
const char* ByteSource::MoveView(std::int64_t start, std::int64_t end, std::int64_t offset) const {
  base_ = start;
  filled_ = end - start;
  data_ = view_->Data() + start;
  if (viewAhead_)
    viewAhead_->Reached(view_->Data(), static_cast<std::size_t>(size_),
                        static_cast<std::size_t>(start));
  if (readHash_) HashRead(start, end);
  if (!viewAhead_) {
    view_->ReleaseBehind(releasedTo_, start);
  } else if (start - releasedTo_ >= kLetGoStep) {
    viewAhead_->LetGoBefore(static_cast<std::size_t>(start));
    releasedTo_ = start;
  }
  return data_ + (offset - start);
}

void ByteSource::FetchAhead(std::int64_t to) {
  constexpr std::int64_t kLine = 64;
  const std::int64_t end = std::min(to, size_);
  const char* data = view_->Data();
  // Resumes where the last call stopped, but after a jump skips lines more than kFetchAhead before
  // the target.
  std::int64_t at = std::max(fetchedTo_, to - kFetchAhead);
  for (; at < end; at += kLine) __builtin_prefetch(data + at);
  fetchedTo_ = at;
}

void ByteSource::HashReads() { readHash_ = std::make_unique<ReadHash>(); }

void ByteSource::HashRead(std::int64_t from, std::int64_t to) const {
  ReadHash& h = *readHash_;
  if (from > h.hashedTo) h.gap = true;
  if (h.gap || to <= h.hashedTo) return;
  // Windows overlap, so only new bytes count: with hashedTo at 100, a read of 60..159 hashes
  // 100..159. A next read from 200 would set the gap for good.
  const std::int64_t start = std::max(from, h.hashedTo);
  h.hash.Update({data_ + (start - base_), static_cast<std::size_t>(to - start)});
  h.hashedTo = to;
}

std::optional<std::uint64_t> ByteSource::ReadDigest() const {
  // A digest exists only when every byte from 0 to the end was hashed in order.
  if (!readHash_ || readHash_->gap || readHash_->hashedTo != size_) return std::nullopt;
  return readHash_->hash.Digest();
}

void ByteSource::NotePastEnd(std::int64_t offset) const {
  const std::int64_t first = std::max(offset, std::int64_t{0});
  if (firstPastEnd_ < 0 || first < firstPastEnd_) firstPastEnd_ = first;
}

std::uint8_t ByteSource::Byte(std::int64_t offset) const {
  if (Contains(offset, 1)) return static_cast<std::uint8_t>(*At(offset, 1));
  // A negative offset also reads as 0 but is not noted as past the end.
  if (offset >= size_) NotePastEnd(std::max(offset, size_));
  return 0;
}

// With a size of 10, four bytes from 8 give two real bytes and two zeros, and 10 is noted. The
// view points into scratch and lasts only as long as it.
std::string_view ByteSource::TextPastEnd(std::int64_t offset, std::int64_t length,
                                         std::string& scratch) const {
  scratch.assign(static_cast<std::size_t>(length), '\0');
  for (std::int64_t i = 0; i < length; ++i) scratch[i] = static_cast<char>(Byte(offset + i));
  return scratch;
}

bool ByteSource::TextEquals(std::int64_t offset, std::int64_t length,
                            std::string_view expected) const {
  // Notes a range past the end even when the lengths differ and no byte is read.
  Touch(offset, length);
  if (length != static_cast<std::int64_t>(expected.size())) return false;
  std::string scratch;
  return Text(offset, length, scratch) == expected;
}

std::int64_t ByteSource::Find(std::string_view pattern, std::int64_t from) {
  const auto width = static_cast<std::int64_t>(pattern.size());
  std::int64_t pos = std::max(from, std::int64_t{0});
  for (;;) {
    keepFrom_ = std::max(keepFrom_, pos - 16);
    if (!Contains(pos, width)) return -1;
    // A stream is scanned a piece at a time too, once it has arrived (or the end has).
    if (open_) Contains(pos, kStreamChunk);
    const std::int64_t span = std::min(size_ - pos, kStreamChunk);
    const std::string_view bytes(At(pos, span), static_cast<std::size_t>(span));
    const std::size_t hit = bytes.find(pattern);
    if (hit != std::string_view::npos) return pos + static_cast<std::int64_t>(hit);
    if (pos + span >= size_ && !open_) return -1;
    pos += span - width + 1;
  }
}

void ByteSource::Touch(std::int64_t offset, std::int64_t length) const {
  // Notes the first missing byte without reading; an empty range notes nothing.
  if (length > 0 && !Contains(offset, length) && offset + length > size_)
    NotePastEnd(std::max(offset, size_));
}

}  // namespace qel
