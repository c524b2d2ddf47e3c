// qeldb: the passes of the tool, run from a terminal.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace qel::cli {

// Exit codes: 0 the pass completed, 1 it did not, 2 a usage error.
enum ExitCode { kExitOk = 0, kExitFailure = 1, kExitUsage = 2 };

// Runs qeldb with the arguments after the program name. A FILE of "-" is read from in.
// Standard output receives only the result of a completed pass; messages, warnings and
// failures go to err, a line each. With progressOnTerminal (err is a terminal), a pass also
// shows a live progress line there.
int RunQeldb(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err, bool progressOnTerminal = false);

// The same with nothing on standard input.
int RunQeldb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             bool progressOnTerminal = false);

}  // namespace qel::cli
