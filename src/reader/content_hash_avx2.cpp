// The hash's loops on 256-bit vectors; built with AVX2 allowed, and called only on processors
// that have it. Nothing here may be inline code that other files share.
#define XXH_VECTOR XXH_AVX2
#include "hash_loops.h"

namespace qel {

namespace {
void UpdateAvx2(XXH3_state_t* state, const void* bytes, std::size_t length) {
  XXH3_64bits_update(state, bytes, length);
}
std::uint64_t WholeAvx2(const void* bytes, std::size_t length) {
  return XXH3_64bits(bytes, length);
}
const HashLoops kAvx2{UpdateAvx2, WholeAvx2};
}  // namespace

const HashLoops& Avx2HashLoops() { return kAvx2; }

}  // namespace qel
