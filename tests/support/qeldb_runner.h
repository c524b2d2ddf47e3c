// Runs qeldb in the test process and keeps what it printed.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "qeldb.h"

namespace qel::test {

struct QeldbResult {
  int code;
  std::string out, err;
};

inline QeldbResult Qeldb(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = cli::RunQeldb(args, out, err);
  return {code, out.str(), err.str()};
}

// The same with input on standard input.
inline QeldbResult Qeldb(const std::vector<std::string>& args, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int code = cli::RunQeldb(args, in, out, err);
  return {code, out.str(), err.str()};
}

}  // namespace qel::test
