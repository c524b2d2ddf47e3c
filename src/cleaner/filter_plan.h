// The plan of a filter pass: what the pass decided for every record of the input, in file
// order, from which the outputs are written and the previews and manifests are made.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "class_tags.h"
#include "large_block_allocator.h"

namespace qel {

// Where a kept record goes in dbout.sds, by its kind, in the order of the file.
enum class OutputGroup : std::uint8_t { kCampaign, kHuman, kAI, kShip, kOther };
inline constexpr std::size_t kOutputGroups = 5;

enum class DropReason : std::uint8_t {
  kKept,
  kNewsStory,
  kPreparedMissions,
  kAIRetention,  // an AI character below retention 14
  kOrphanShip,   // a ship whose owner was not kept
};

// One record as the pass took it; a few tens of bytes, the record itself left in the input.
struct PlanEntry {
  std::int64_t offset = 0;
  std::uint32_t length = 0;  // the image: what the pass takes as this record
  // A ship's owner id or a character's id, read as the record was classified; 0 for other
  // records and for an image too short to hold it.
  std::uint32_t id = 0;
  // A dropped character's name: the next so many bytes of the plan's names, which hold the
  // names of the dropped characters back to back in file order.
  std::uint16_t nameLength = 0;
  std::int16_t retention = 0;  // a decoded AI character's retention value
  RecordClass recordClass = RecordClass::kUnknown;
  OutputGroup group = OutputGroup::kOther;
  DropReason reason = DropReason::kKept;
  // Noted by the passes that only look: the record could not be read as its class.
  bool errorObject = false;

  bool Dropped() const { return reason != DropReason::kKept; }
};
static_assert(sizeof(PlanEntry) <= 24, "a plan holds millions of entries");

// Where an entry goes: the region of dbout.sds of its group, or that of deleted_objects.sds.
struct OutputPlace {
  bool deleted = false;
  std::size_t region = 0;
  bool operator==(const OutputPlace&) const = default;
};
inline OutputPlace PlaceOf(const PlanEntry& entry) {
  if (!entry.Dropped()) return {false, static_cast<std::size_t>(entry.group)};
  return {true, entry.reason == DropReason::kOrphanShip ? 1u : 0u};
}

using PlanEntries = std::vector<PlanEntry, LargeBlockAllocator<PlanEntry>>;

struct FilterPlan {
  PlanEntries entries;  // the header first, then every record in file order
  std::string names;    // the names of the characters dropped, back to back
  std::int64_t droppedBeforePruning = 0;
  std::int64_t shipsPruned = 0;
  // The characters classification kept, counted as the plan was made: what pruning sizes its
  // table of ids for (0 when not counted: the table then grows as it fills).
  std::int64_t keptCharacters = 0;

  // The records of each group that classification kept (ships pruned later still count), by
  // group.
  std::array<std::int64_t, kOutputGroups> CountsBeforePruning() const;
  // The lengths of the regions of dbout.sds (the campaign records, header first, then humans,
  // AIs, kept ships, others) and of deleted_objects.sds (the records dropped as they were
  // classified, then the ships dropped by pruning); each region holds its records in file order.
  std::vector<std::int64_t> DboutRegions() const;
  std::vector<std::int64_t> DeletedRegions() const;
};

// The statistics pane after classification: the counts before pruning.
std::string FilterStatisticsText(const FilterPlan& plan);

// The short name of a reason's kind, as the totals group them: "news story", "prepared
// missions", "AI character", "ship without a kept owner".
std::string ReasonKind(DropReason reason);

// "news story", "AI character, retention value 9 < 14", "ship whose owner id 123 was not kept".
std::string DropReasonText(const PlanEntry& entry);
void AppendDropReason(std::string& out, const PlanEntry& entry);

}  // namespace qel
