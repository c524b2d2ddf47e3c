// What stops a pass: one located line, the same for a fault in the input and for one in writing.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "shown_name.h"

namespace qel {

// A failure no routine of the pass can handle. It is reported once, at the top, by the window or
// by qeldb, which catch this base whatever stopped the pass.
class PassFailure : public std::runtime_error {
 public:
  // The file or folder the failure is about, as it was given.
  const std::string& FileName() const { return fileName_; }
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

 protected:
  PassFailure(const std::string& fileName, std::optional<std::int64_t> offset,
              const std::string& reason)
      : std::runtime_error(Compose(fileName, offset, reason)),
        fileName_(fileName),
        offset_(offset),
        reason_(reason) {}

 private:
  std::string fileName_;
  std::optional<std::int64_t> offset_;
  std::string reason_;
};

}  // namespace qel
