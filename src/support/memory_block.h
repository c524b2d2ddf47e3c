// Blocks of memory for the passes' large buffers and tables: small ones from the heap, large
// ones straight from the system, asking for huge pages (with small pages, faulting in a large
// block page by page costs more than filling it).
#pragma once

#include <cstddef>

namespace qel {

// A block of size bytes; zeroed: it reads as zeros (fresh pages from the system do so anyway,
// so only a block from the heap is cleared). Throws std::bad_alloc.
void* AllocateBlock(std::size_t size, bool zeroed);
// Gives back a block AllocateBlock gave for the same size.
void FreeBlock(void* block, std::size_t size);
// The block of size bytes made newSize bytes (more), its first kept bytes kept; it may move. A
// large block's pages are moved where the system can, not copied. Throws std::bad_alloc, the
// block then as it was.
void* GrowBlock(void* block, std::size_t size, std::size_t newSize, std::size_t kept);

}  // namespace qel
