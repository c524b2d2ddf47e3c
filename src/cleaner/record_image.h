// The bytes one classification step consumed.
#pragma once

#include <cstdint>

namespace qel {

// A view (offset, length) into the loaded input.
struct RecordImage {
  std::int64_t offset = 0;
  std::int64_t length = 0;
  bool operator==(const RecordImage&) const = default;
};

}  // namespace qel
