// An allocator for containers that grow large (a filter pass's plan, its id table): their
// blocks come straight from the system on huge pages, so filling them costs few page faults.
#pragma once

#include <cstddef>

#include "memory_block.h"

namespace qel {

template <typename T>
class LargeBlockAllocator {
 public:
  using value_type = T;

  LargeBlockAllocator() = default;
  template <typename U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) {}  // NOLINT: rebinding converts implicitly

  T* allocate(std::size_t count) {
    return static_cast<T*>(AllocateBlock(count * sizeof(T), false));
  }
  void deallocate(T* block, std::size_t count) { FreeBlock(block, count * sizeof(T)); }

  friend bool operator==(const LargeBlockAllocator&, const LargeBlockAllocator&) { return true; }
};

}  // namespace qel
