// AI characters counted by retention value, one count a character: the values a record can hold
// (0 to 32767) in a flat table, so that counting costs no lookup; any other value apart.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace qel {

class RetentionCounts {
 public:
  void Add(std::int32_t retention) {
    if (retention < 0 || retention > kFlatMax) {
      ++others_[retention];
      return;
    }
    if (flat_.empty()) flat_.assign(kFlatMax + 1, 0);
    ++flat_[static_cast<std::size_t>(retention)];
  }
  void Clear() {
    flat_.clear();
    others_.clear();
  }
  // The values held by at least one character, in order.
  std::map<std::int32_t, std::int64_t> ByValue() const {
    std::map<std::int32_t, std::int64_t> counts = others_;
    for (std::size_t value = 0; value < flat_.size(); ++value)
      if (flat_[value] > 0)
        counts.emplace_hint(counts.end(), static_cast<std::int32_t>(value), flat_[value]);
    return counts;
  }

 private:
  static constexpr std::int32_t kFlatMax = 32767;
  std::vector<std::int64_t> flat_;
  std::map<std::int32_t, std::int64_t> others_;
};

}  // namespace qel
