// One block of bytes.
#include "byte_buffer.h"

#include <utility>

#include "memory_block.h"

namespace qel {

ByteBuffer::ByteBuffer(std::size_t size, bool zeroed)
    : data_(static_cast<char*>(AllocateBlock(size, zeroed))), size_(size) {}

ByteBuffer::~ByteBuffer() { Release(); }

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void ByteBuffer::Grow(std::size_t size, std::size_t kept) {
  data_ = static_cast<char*>(GrowBlock(data_, size_, size, kept));
  size_ = size;
}

void ByteBuffer::Release() {
  FreeBlock(data_, size_);
  data_ = nullptr;
}

}  // namespace qel
