// The hash's loops on 256-bit vectors; built with AVX2 allowed, and called only on processors
// that have it. Nothing here may be inline code that other files share.
#define XXH_VECTOR XXH_AVX2
#include "hash_loops_body.h"

namespace qel {

const HashLoops& Avx2HashLoops() { return kLoops; }

}  // namespace qel
