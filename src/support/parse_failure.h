// The failure of reading an input, carrying the file, the offset and the reason.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "pass_failure.h"

namespace qel {

// A failure of the input no routine of the pass can handle. It leaves ParseFile and is reported
// as every PassFailure is.
class ParseFailure : public PassFailure {
 public:
  ParseFailure(const std::string& fileName, std::optional<std::int64_t> offset,
               const std::string& reason)
      : PassFailure(fileName, offset, reason) {}
};

// A failure inside one record that the walker traps: the record counts as an error object.
class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace qel
