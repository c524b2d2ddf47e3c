// The one error type that stops a pass, carrying the file, the offset and the reason.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "shown_name.h"

namespace qel {

// A failure no routine of the pass can handle. It leaves ParseFile and is reported once, at the
// top, by the window or by qeldb.
class ParseFailure : public std::runtime_error {
 public:
  ParseFailure(const std::string& fileName, std::optional<std::int64_t> offset,
               const std::string& reason)
      : std::runtime_error(Compose(fileName, offset, reason)), offset_(offset), reason_(reason) {}

  std::optional<std::int64_t> Offset() const { return offset_; }
  const std::string& Reason() const { return reason_; }

  // "FILE: byte N: REASON", or "FILE: REASON" where no offset applies; FILE as ShownName gives
  // it.
  static std::string Compose(const std::string& fileName, std::optional<std::int64_t> offset,
                             const std::string& reason) {
    std::string text = ShownName(fileName) + ": ";
    if (offset) text += "byte " + std::to_string(*offset) + ": ";
    return text + reason;
  }

 private:
  std::optional<std::int64_t> offset_;
  std::string reason_;
};

// A failure inside one record that the walker traps: the record counts as an error object.
class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace qel
