// CQELGlobal: the application state.
#include "cqel_global.h"

namespace qel {

bool CQELGlobal::boInit() { return true; }

}  // namespace qel
