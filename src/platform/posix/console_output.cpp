// A POSIX terminal takes the program's bytes as they are.
#include "console_output.h"

namespace qel {

void SetUpConsoleOutput() {}

}  // namespace qel
