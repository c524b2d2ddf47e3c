// The hash's loops for any processor of the kind, and the choice of the widest the running
// one can take.
#include "content_hash.h"

#include "hash_loops_body.h"

namespace qel {

#ifdef QEL_HASH_AVX2
const HashLoops& Avx2HashLoops();  // content_hash_avx2.cpp, built for processors with AVX2
#endif

namespace {
const HashLoops& Choose() {
#ifdef QEL_HASH_AVX2
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return Avx2HashLoops();
#endif
  return kLoops;
}
}  // namespace

const HashLoops& ChosenHashLoops() {
  static const HashLoops& chosen = Choose();
  return chosen;
}

}  // namespace qel
