// Large blocks of memory on Windows (large pages need a privilege few accounts hold: none here).
#include "page_memory.h"

#include <windows.h>

#include <cstring>

namespace qel {

char* AllocatePages(std::size_t size, std::size_t& mappedSize) {
  const std::size_t rounded = PagesSizeFor(size);
  void* block = ::VirtualAlloc(nullptr, rounded, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!block) return nullptr;
  mappedSize = rounded;
  return static_cast<char*>(block);
}

void FreePages(char* block, std::size_t) {
  if (block) ::VirtualFree(block, 0, MEM_RELEASE);
}

// Windows cannot move pages to a new place: the block is copied into a larger one.
char* GrowPages(char* block, std::size_t& mappedSize, std::size_t size) {
  if (PagesSizeFor(size) <= mappedSize) return block;
  std::size_t grownSize = 0;
  char* grown = AllocatePages(size, grownSize);
  if (!grown) return nullptr;
  std::memcpy(grown, block, mappedSize);
  FreePages(block, mappedSize);
  mappedSize = grownSize;
  return grown;
}

}  // namespace qel
