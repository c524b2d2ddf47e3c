// qeldb's commands, each given its parsed command line and the streams it may use.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "command_line.h"

namespace qel::cli {

// The streams of one run of qeldb.
struct CommandIo {
  std::istream& in;   // standard input: the database when FILE is "-"
  std::ostream& out;  // the result of a completed pass, nothing else
  std::ostream& err;  // messages, warnings and failures, a line each
  bool progress;      // err is a terminal: show a live progress line there
};

// Prints the problem and the hint to try --help; returns the usage exit code.
int UsageError(std::ostream& err, const std::string& problem);

int Report(const CommandLine& line, const CommandIo& io);
int Filter(const CommandLine& line, const CommandIo& io);
int Players(const CommandLine& line, const CommandIo& io);
int Inventory(const CommandLine& line, const CommandIo& io);
int Diff(const CommandLine& line, const CommandIo& io);

}  // namespace qel::cli
