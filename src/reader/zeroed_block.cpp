// Zeroed memory, small from the heap and large from the system.
#include "zeroed_block.h"

#include <cstdlib>
#include <new>
#include <utility>

#include "page_memory.h"

namespace qel {

ZeroedBlock::ZeroedBlock(std::size_t size) {
  // From a quarter of a huge page on, one huge page costs less than the small pages' faults.
  if (size < kHugePageSize / 4) {
    data_ = std::calloc(size == 0 ? 1 : size, 1);
  } else {
    data_ = AllocatePages(size, mappedSize_);  // fresh pages read as zero
  }
  if (!data_) throw std::bad_alloc();
}

ZeroedBlock::~ZeroedBlock() { Release(); }

ZeroedBlock::ZeroedBlock(ZeroedBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      mappedSize_(std::exchange(other.mappedSize_, 0)) {}

ZeroedBlock& ZeroedBlock::operator=(ZeroedBlock&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    mappedSize_ = std::exchange(other.mappedSize_, 0);
  }
  return *this;
}

void ZeroedBlock::Release() {
  if (!data_) return;
  if (mappedSize_)
    FreePages(static_cast<char*>(data_), mappedSize_);
  else
    std::free(data_);
  data_ = nullptr;
}

}  // namespace qel
