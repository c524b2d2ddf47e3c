// Retention at a glance.
#include "retention_text.h"

namespace qel::cli {

// Sums the counts below kRetentionKept, relying on the map's ascending keys to stop at the first
// value kept: with a limit of 14, {3: 5, 13: 2, 14: 7} gives 7.
std::int64_t DroppedByRetention(const RetentionCounts& counts) {
  std::int64_t dropped = 0;
  for (auto it = counts.begin(); it != counts.end() && it->first < kRetentionKept; ++it)
    dropped += it->second;
  return dropped;
}

void WriteRetention(std::ostream& out, const RetentionCounts& counts) {
  for (const auto& [value, characters] : counts)
    out << "Retention " << value << ": " << characters << '\n';
  out << "Dropped by the filter pass (retention under " << kRetentionKept
      << "): " << DroppedByRetention(counts) << '\n';
}

}  // namespace qel::cli
