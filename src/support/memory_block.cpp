// Memory blocks, small from the heap and large from the system.
#include "memory_block.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "page_memory.h"

namespace qel {

namespace {
// From a quarter of a huge page on, one huge page costs less than the small pages' faults.
constexpr std::size_t kFromTheSystem = kHugePageSize / 4;
}  // namespace

void* AllocateBlock(std::size_t size, bool zeroed) {
  void* block = nullptr;
  if (size >= kFromTheSystem) {
    std::size_t mapped = 0;
    block = AllocatePages(size, mapped);
  } else {
    const std::size_t bytes = size == 0 ? 1 : size;
    block = zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
  }
  if (!block) throw std::bad_alloc();
  return block;
}

void FreeBlock(void* block, std::size_t size) {
  if (!block) return;
  if (size >= kFromTheSystem)
    FreePages(static_cast<char*>(block), PagesSizeFor(size));
  else
    std::free(block);
}

void* GrowBlock(void* block, std::size_t size, std::size_t newSize, std::size_t kept) {
  if (block && size >= kFromTheSystem) {
    std::size_t mapped = PagesSizeFor(size);
    if (char* moved = MovePagesToLarger(static_cast<char*>(block), mapped, newSize)) return moved;
  }
  // Where pages cannot move, the bytes kept are copied into a fresh block.
  void* grown = AllocateBlock(newSize, false);
  if (kept) std::memcpy(grown, block, kept);
  FreeBlock(block, size);
  return grown;
}

}  // namespace qel
