// AI characters by retention value.
#include "ai_retention.h"

#include <map>
#include <utility>

namespace qel {

// Counts the plan's AI entries by retention value and outcome together. The map's key order sorts
// the result by value, with kept before dropped where a value has both.
std::vector<RetentionCount> CountAIRetention(const FilterPlan& plan) {
  std::map<std::pair<int, bool>, std::int64_t> counts;
  for (const PlanEntry& e : plan.entries)
    if (e.group == OutputGroup::kAI) ++counts[{e.retention, e.Dropped()}];
  std::vector<RetentionCount> out;
  out.reserve(counts.size());
  for (const auto& [key, characters] : counts) out.push_back({key.first, characters, key.second});
  return out;
}

}  // namespace qel
