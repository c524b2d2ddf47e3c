// Memory for a whole input file.
#include "byte_buffer.h"

#include <sys/mman.h>

#include <new>
#include <utility>

namespace qel {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kMapAtLeast = 4 * kHugePage;
}  // namespace

ByteBuffer::ByteBuffer(std::size_t size) {
  if (size < kMapAtLeast) {
    data_ = new char[size == 0 ? 1 : size];
    return;
  }
  const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
  void* block =
      ::mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  ::madvise(block, rounded, MADV_HUGEPAGE);  // advice only: small pages work as well
  data_ = static_cast<char*>(block);
  mappedSize_ = rounded;
}

ByteBuffer::~ByteBuffer() { Release(); }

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
    ::munmap(data_, mappedSize_);
  else
    delete[] data_;
  data_ = nullptr;
}

}  // namespace qel
