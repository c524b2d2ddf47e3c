// Large blocks of memory on Windows (large pages need a privilege few accounts hold: none here).
#include "page_memory.h"

#include <windows.h>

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

// Windows cannot move pages to a larger run: the caller copies.
char* MovePagesToLarger(char*, std::size_t&, std::size_t) { return nullptr; }

// Pages are faulted in as they are first used.
void PopulatePages(const char*, std::size_t, bool) {}

}  // namespace qel
