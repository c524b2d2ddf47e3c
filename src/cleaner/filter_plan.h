// The plan of a filter pass: what the pass decided for every record of the input, in file
// order, from which the outputs are written and the previews and manifests are made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "class_tags.h"

namespace qel {

// Where a kept record goes in dbout.sds, by its kind.
enum class OutputGroup : std::uint8_t { kCampaign, kHuman, kAI, kShip, kOther };

enum class DropReason : std::uint8_t {
  kKept,
  kNewsStory,
  kPreparedMissions,
  kAIRetention,  // an AI character below retention 14
  kOrphanShip,   // a ship whose owner was not kept
};

// One record as the pass took it; a few tens of bytes, texts left in the input.
struct PlanEntry {
  std::int64_t offset = 0;
  std::int64_t length = 0;   // the image: what the pass takes as this record
  std::uint32_t id = 0;      // a ship's owner id (once pruned); 0 where none
  std::uint32_t nameAt = 0;  // a decoded character's name, from offset (0: none)
  std::uint16_t nameLength = 0;
  std::int16_t retention = 0;  // a decoded AI character's retention value
  RecordClass recordClass = RecordClass::kUnknown;
  OutputGroup group = OutputGroup::kOther;
  DropReason reason = DropReason::kKept;

  bool Dropped() const { return reason != DropReason::kKept; }
};

struct FilterPlan {
  std::vector<PlanEntry> entries;  // the header first, then every record in file order
  std::int64_t droppedBeforePruning = 0;
  std::int64_t shipsPruned = 0;

  // The records of a group that classification kept (ships pruned later still count).
  std::int64_t CountBeforePruning(OutputGroup group) const;
  // The entries of dbout.sds in its order: the campaign records (header first), humans, AIs,
  // kept ships, others, each in file order.
  std::vector<const PlanEntry*> DboutOrder() const;
  // The entries of deleted_objects.sds in its order: the records dropped as they were
  // classified, in file order, then the ships dropped by pruning, in file order.
  std::vector<const PlanEntry*> DeletedOrder() const;
};

// The statistics pane after classification: the counts before pruning.
std::string FilterStatisticsText(const FilterPlan& plan);

// The short name of a reason's kind, as the totals group them: "news story", "prepared
// missions", "AI character", "ship without a kept owner".
std::string ReasonKind(DropReason reason);

// "news story", "AI character, retention value 9 < 14", "ship whose owner id 123 was not kept".
std::string DropReasonText(const PlanEntry& entry);

}  // namespace qel
