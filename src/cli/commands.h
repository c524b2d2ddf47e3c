// qeldb's commands, each given its parsed command line.
#pragma once

#include <ostream>
#include <string>

#include "command_line.h"

namespace qel::cli {

// Prints the problem and the hint to try --help; returns the usage exit code.
int UsageError(std::ostream& err, const std::string& problem);

int Report(const CommandLine& line, std::ostream& out, std::ostream& err);
int Filter(const CommandLine& line, std::ostream& out, std::ostream& err, bool progress);
int Players(const CommandLine& line, std::ostream& err);

}  // namespace qel::cli
