// Large blocks of memory on a POSIX system.
#include "page_memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace qel {

// Maps private anonymous memory for large blocks, grows a block by remapping it, and unmaps it. No
// record of a block is kept here, so the caller carries the rounded mappedSize from AllocatePages
// into the later calls.
char* AllocatePages(std::size_t size, std::size_t& mappedSize) {
  const std::size_t rounded = PagesSizeFor(size);
  void* block =
      ::mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return nullptr;
  ::madvise(block, rounded, MADV_HUGEPAGE);  // advice only: small pages work as well
  mappedSize = rounded;
  return static_cast<char*>(block);
}

void FreePages(char* block, std::size_t mappedSize) {
  if (block) ::munmap(block, mappedSize);
}

char* MovePagesToLarger(char* block, std::size_t& mappedSize, std::size_t size) {
  const std::size_t rounded = PagesSizeFor(size);
#ifdef MREMAP_MAYMOVE
  // The block may change address, so pointers into the old one are dead after success. On failure
  // it stays mapped, with mappedSize unchanged.
  void* grown = ::mremap(block, mappedSize, rounded, MREMAP_MAYMOVE);
  if (grown == MAP_FAILED) return nullptr;
  ::madvise(grown, rounded, MADV_HUGEPAGE);
  mappedSize = rounded;
  return static_cast<char*>(grown);
#else
  (void)block;
  (void)mappedSize;
  (void)rounded;
  return nullptr;
#endif
}

void PopulatePages(const char* from, std::size_t size, bool writable) {
#if defined(MADV_POPULATE_WRITE) && defined(MADV_POPULATE_READ)
  // madvise wants a start on a page's boundary.
  constexpr std::uintptr_t kPage = 4096;
  // Rounds down: 0x5010 becomes 0x5000, and the length below grows by 0x10 to keep the same end.
  const auto start = reinterpret_cast<std::uintptr_t>(from) & ~(kPage - 1);
  ::madvise(reinterpret_cast<void*>(start), size + (reinterpret_cast<std::uintptr_t>(from) - start),
            writable ? MADV_POPULATE_WRITE : MADV_POPULATE_READ);
#else
  (void)from;
  (void)size;
  (void)writable;
#endif
}

}  // namespace qel
