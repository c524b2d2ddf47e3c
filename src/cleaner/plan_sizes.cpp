// Medians by a coarse count of sizes, then a fine one inside the coarse step holding the median.
#include "plan_sizes.h"

#include <algorithm>
#include <vector>

namespace qel {

namespace {

constexpr int kFineBits = 7;
constexpr std::int64_t kFine = std::int64_t{1} << kFineBits;
// A framed record is at most 8 + 32767 bytes; longer images (a map and its hexes) share the
// last coarse step.
constexpr std::size_t kCoarse = (8 + 32768) / kFine + 1;

bool Counted(const PlanEntry& e) {
  return !e.errorObject && e.recordClass != RecordClass::kHeader &&
         e.recordClass != RecordClass::kUnknown;
}
std::size_t CoarseOf(std::int64_t length) {
  return std::min<std::size_t>(static_cast<std::size_t>(length >> kFineBits), kCoarse - 1);
}

}  // namespace

ClassSpreads SpreadsOfPlan(const PlanEntries& entries) {
  ClassSpreads spreads{};
  std::vector<std::array<std::int64_t, kCoarse>> coarse(kClassTags.size());
  for (const PlanEntry& e : entries) {
    if (!Counted(e)) continue;
    SizeSpread& s = spreads[static_cast<std::size_t>(e.recordClass)];
    const std::int64_t length = e.length;
    s.smallest = s.records == 0 ? length : std::min(s.smallest, length);
    s.largest = std::max(s.largest, length);
    ++s.records;
    s.bytes += length;
    ++coarse[static_cast<std::size_t>(e.recordClass)][CoarseOf(length)];
  }
  // The coarse step of each class's median, and the median's rank inside it.
  std::array<std::size_t, kClassTags.size()> step{};
  std::array<std::int64_t, kClassTags.size()> rank{};
  for (std::size_t c = 0; c < spreads.size(); ++c) {
    if (spreads[c].records == 0) continue;
    rank[c] = (spreads[c].records - 1) / 2;
    while (rank[c] >= coarse[c][step[c]]) rank[c] -= coarse[c][step[c]++];
  }
  std::vector<std::array<std::int64_t, kFine>> fine(kClassTags.size());
  std::vector<std::vector<std::int64_t>> longOnes(kClassTags.size());
  for (const PlanEntry& e : entries) {
    if (!Counted(e)) continue;
    const auto c = static_cast<std::size_t>(e.recordClass);
    if (CoarseOf(e.length) != step[c]) continue;
    if (step[c] == kCoarse - 1)
      longOnes[c].push_back(e.length);
    else
      ++fine[c][e.length & (kFine - 1)];
  }
  for (std::size_t c = 0; c < spreads.size(); ++c) {
    if (spreads[c].records == 0) continue;
    if (step[c] == kCoarse - 1) {
      auto& lengths = longOnes[c];
      std::nth_element(lengths.begin(), lengths.begin() + rank[c], lengths.end());
      spreads[c].median = lengths[static_cast<std::size_t>(rank[c])];
      continue;
    }
    std::int64_t at = 0;
    while (rank[c] >= fine[c][static_cast<std::size_t>(at)])
      rank[c] -= fine[c][static_cast<std::size_t>(at++)];
    spreads[c].median = static_cast<std::int64_t>(step[c]) * kFine + at;
  }
  return spreads;
}

}  // namespace qel
