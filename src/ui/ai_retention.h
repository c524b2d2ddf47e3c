// How the AI characters of a filter plan spread over the retention values, which decide whether
// the pass keeps them.
#pragma once

#include <cstdint>
#include <vector>

#include "filter_plan.h"

namespace qel {

struct RetentionCount {
  int retention = 0;
  std::int64_t characters = 0;
  bool dropped = false;  // what the pass does with the characters of this value
  bool operator==(const RetentionCount&) const = default;
};

// One entry per retention value and outcome, by retention value.
std::vector<RetentionCount> CountAIRetention(const FilterPlan& plan);

}  // namespace qel
