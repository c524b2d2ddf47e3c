// An allocator for containers that grow large (a filter pass's plan, its id table): their
// blocks come straight from the system on huge pages, so filling them costs few page faults.
#pragma once

#include <cstddef>
#include <new>

#include "page_memory.h"

namespace qel {

template <typename T>
class LargeBlockAllocator {
 public:
  using value_type = T;

  LargeBlockAllocator() = default;
  template <typename U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) {}  // NOLINT: rebinding converts implicitly

  T* allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kLarge) return static_cast<T*>(::operator new(bytes));
    std::size_t mapped = 0;
    char* block = AllocatePages(bytes, mapped);
    if (!block) throw std::bad_alloc();
    return reinterpret_cast<T*>(block);
  }
  void deallocate(T* block, std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kLarge)
      ::operator delete(block);
    else
      FreePages(reinterpret_cast<char*>(block), PagesSizeFor(bytes));
  }

  friend bool operator==(const LargeBlockAllocator&, const LargeBlockAllocator&) { return true; }

 private:
  // Below this, the ordinary heap is cheaper than a mapping of its own.
  static constexpr std::size_t kLarge = std::size_t{1} << 20;
};

}  // namespace qel
