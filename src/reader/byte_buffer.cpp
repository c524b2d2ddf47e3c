// Memory for a whole input file.
#include "byte_buffer.h"

#include <new>
#include <utility>

#include "page_memory.h"

namespace qel {

namespace {
// Takes small blocks from new[] and large ones from AllocatePages; mappedSize_ records which, so
// Release can free each the matching way.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// 8 MiB: a request one byte smaller still goes to new[].
constexpr std::size_t kMapAtLeast = 4 * kHugePage;
}  // namespace

ByteBuffer::ByteBuffer(std::size_t size) {
  if (size < kMapAtLeast) {
    // A size of zero still gets one byte, so Data() is not null.
    data_ = new char[size == 0 ? 1 : size];
    return;
  }
  data_ = AllocatePages(size, mappedSize_);
  if (!data_) throw std::bad_alloc();
}

ByteBuffer::~ByteBuffer() { Release(); }

// The source is left null, so its destructor frees nothing.
ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      mappedSize_(std::exchange(other.mappedSize_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    mappedSize_ = std::exchange(other.mappedSize_, 0);
  }
  return *this;
}

void ByteBuffer::Release() {
  if (!data_) return;
  if (mappedSize_)
    FreePages(data_, mappedSize_);
  else
    delete[] data_;
  data_ = nullptr;
}

}  // namespace qel
