// The hash's loops as this file is built (included once by each build of them: the baseline and
// the one for wider vectors). Defines kLoops, local to the including file.
#pragma once

#include "hash_loops.h"

namespace qel {
namespace {
void Update(XXH3_state_t* state, const void* bytes, std::size_t length) {
  XXH3_64bits_update(state, bytes, length);
}
std::uint64_t Whole(const void* bytes, std::size_t length) { return XXH3_64bits(bytes, length); }
const HashLoops kLoops{Update, Whole};
}  // namespace
}  // namespace qel
