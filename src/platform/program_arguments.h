// A program's arguments as UTF-8.
#pragma once

#include <string>
#include <vector>

namespace qel {

// The arguments after the program's name. On Windows they are read from the wide command line,
// so names in any script survive; elsewhere argv is taken as it is.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace qel
