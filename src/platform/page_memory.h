// Large blocks of memory straight from the system, on huge pages where it offers them.
#pragma once

#include <cstddef>

namespace qel {

// The size of a huge page; large blocks are whole numbers of them.
inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;
inline constexpr std::size_t PagesSizeFor(std::size_t size) {
  return (size + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
}

// A block of at least size bytes, rounded up to whole huge pages (stored in mappedSize); null
// when the system has no memory for it.
char* AllocatePages(std::size_t size, std::size_t& mappedSize);
void FreePages(char* block, std::size_t mappedSize);
// The block's pages moved into a larger run of at least size bytes (rounded up as above, stored
// in mappedSize), its bytes kept, none copied. Null where the system cannot move pages, or has
// no memory for more: the block is then as it was.
char* MovePagesToLarger(char* block, std::size_t& mappedSize, std::size_t size);
// Faults in the pages of from .. from+size-1 (inside a block from AllocatePages, when writable,
// or a view of a file), their bytes unchanged, so that a thread coming to them later finds them
// ready. Only advice: where the system cannot, nothing is done (a page a file no longer has is
// left for the reader to find).
void PopulatePages(const char* from, std::size_t size, bool writable);

}  // namespace qel
