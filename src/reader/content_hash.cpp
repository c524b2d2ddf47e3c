// The hash's loops for any processor of the kind, and the choice of the widest the running
// one can take.
#include "content_hash.h"

namespace qel {

#ifdef QEL_HASH_AVX2
const HashLoops& Avx2HashLoops();  // content_hash_avx2.cpp, built for processors with AVX2
#endif

namespace {
void UpdateBaseline(XXH3_state_t* state, const void* bytes, std::size_t length) {
  XXH3_64bits_update(state, bytes, length);
}
std::uint64_t WholeBaseline(const void* bytes, std::size_t length) {
  return XXH3_64bits(bytes, length);
}
const HashLoops kBaseline{UpdateBaseline, WholeBaseline};

const HashLoops& Choose() {
#ifdef QEL_HASH_AVX2
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return Avx2HashLoops();
#endif
  return kBaseline;
}
}  // namespace

const HashLoops& ChosenHashLoops() {
  static const HashLoops& chosen = Choose();
  return chosen;
}

}  // namespace qel
