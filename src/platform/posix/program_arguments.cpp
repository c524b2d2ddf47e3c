// POSIX arguments: bytes, UTF-8 by convention.
#include "program_arguments.h"

namespace qel {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

}  // namespace qel
