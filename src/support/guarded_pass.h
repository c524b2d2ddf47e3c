// Running a pass so that every way it can stop ends in one located message, for the window and
// qeldb alike.
#pragma once

#include <functional>
#include <string>

namespace qel {

struct PassOutcome {
  enum class Kind { kCompleted, kFailed, kInterrupted };
  Kind kind = Kind::kCompleted;
  std::string message;  // a failure's one line: "FILE: byte N: REASON", "FILE: out of memory..."
  int signal = 0;       // the interrupt that stopped the pass
};

// Runs pass; a PassFailure (of the input or of writing), exhausted memory or a system error becomes
// a failed outcome whose message names fileName, an interrupt an interrupted one. Anything else is
// not caught.
PassOutcome RunGuarded(const std::string& fileName, const std::function<void()>& pass);

}  // namespace qel
