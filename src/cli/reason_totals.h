// The reasons a filter pass drops a record for, in the order it decides them, and the totals.
#pragma once

#include "filter_preview.h"

namespace qel::cli {

inline constexpr DropReason kDropReasons[] = {DropReason::kNewsStory, DropReason::kPreparedMissions,
                                              DropReason::kAIRetention, DropReason::kOrphanShip};

// The preview holds totals only for reasons that dropped something.
inline ReasonTotal TotalFor(const FilterPreview& preview, DropReason reason) {
  const auto it = preview.byReason.find(ReasonKind(reason));
  return it == preview.byReason.end() ? ReasonTotal{} : it->second;
}

}  // namespace qel::cli
