// The failure of writing outputs: a file or folder that could not be created, written, locked,
// moved or trusted, or a written file that is not what the pass meant.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "pass_failure.h"

namespace qel {

class OutputFailure : public PassFailure {
 public:
  // "FILE: WHAT: the system's text for error", as in "dbout.sds: cannot write the file: No space
  // left on device".
  OutputFailure(const std::string& fileName, const std::string& what, int error)
      : PassFailure(fileName, std::nullopt, what + ": " + std::strerror(error)), error_(error) {}
  // "FILE: REASON"
  OutputFailure(const std::string& fileName, const std::string& reason)
      : PassFailure(fileName, std::nullopt, reason) {}
  // "FILE: byte N: REASON", for a written file that differs from what was meant for it.
  OutputFailure(const std::string& fileName, std::int64_t offset, const std::string& reason)
      : PassFailure(fileName, offset, reason) {}

  // The system's error number, or 0 where the system reported none.
  int Error() const { return error_; }

 private:
  int error_ = 0;
};

}  // namespace qel
