// The hash's long loops, built for the processor the program runs on: the widest vectors it
// has. Every build gives the same numbers. Holds no inline code of its own, so that the part
// built for wider vectors shares none with the rest.
#pragma once

#include <cstddef>
#include <cstdint>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace qel {

struct HashLoops {
  void (*update)(XXH3_state_t* state, const void* bytes, std::size_t length);
  std::uint64_t (*whole)(const void* bytes, std::size_t length);
};
const HashLoops& ChosenHashLoops();

}  // namespace qel
