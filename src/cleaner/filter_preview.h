// What a filter pass drops, record by record, in words: for a preview before the pass and the
// deletion manifest written with it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "filter_plan.h"
#include "output_names.h"

namespace qel {

// One record of deleted_objects.sds.
struct DroppedRecord {
  std::int64_t deletedOffset = 0;  // where it stands in deleted_objects.sds
  std::int64_t inputOffset = 0;    // where it stood in the input
  std::int64_t size = 0;
  std::string recordClass;  // its class tag
  std::string reason;       // DropReasonText
  std::string who;          // a character's name, a ship's owner id; as the file holds it
};

struct ReasonTotal {
  std::int64_t records = 0;
  std::int64_t bytes = 0;
};

struct FilterPreview {
  std::vector<DroppedRecord> dropped;           // in the order of deleted_objects.sds, if listed
  std::map<std::string, ReasonTotal> byReason;  // by the reason's kind ("news story", ...)
  std::int64_t keptRecords = 0;                 // the header included
  std::int64_t keptBytes = 0;
  std::int64_t droppedRecords = 0;
  std::int64_t droppedBytes = 0;
  // The count the closing message asks to deduct: "Deleted Object Count".
  std::int64_t DeductCount() const { return droppedRecords; }
  // The records dbout.sds keeps after the campaign header, which is no record: what the pass's
  // note, qeldb and the preview dialog all count as kept.
  std::int64_t KeptAfterHeader() const { return keptRecords - 1; }
};

// The preview of a plan: the totals, and each dropped record when listEach.
FilterPreview MakePreview(const FilterPlan& plan, bool listEach);

// A dropped entry in words; deletedOffset is where it stands in deleted_objects.sds, name the
// character's name as the file holds it.
DroppedRecord DescribeDropped(const PlanEntry& entry, std::int64_t deletedOffset,
                              std::string_view name);

// Calls each(entry, deletedOffset, name) for the entries of deleted_objects.sds, in its order;
// name is a dropped character's name, as the file holds it.
template <typename Each>
void ForEachDropped(const FilterPlan& plan, Each each) {
  std::int64_t at = 0;
  std::size_t nameAt = 0;
  for (const bool pruned : {false, true})
    for (const PlanEntry& e : plan.entries)
      if (e.Dropped() && (e.reason == DropReason::kOrphanShip) == pruned) {
        each(e, at, std::string_view(plan.names).substr(nameAt, e.nameLength));
        nameAt += e.nameLength;
        at += e.length;
      }
}

// deleted_objects.tsv: a header line, then one line per dropped record, tab-separated, texts in
// UTF-8 with backslash escapes (\t \r \n \0 \\ and \xHH for other control characters).
inline constexpr const char* kManifestHeader =
    "deleted_offset\tinput_offset\tsize\tclass\treason\twho\n";
// One line of the manifest for a dropped entry, its line end included, appended straight from
// the plan.
void AppendManifestLine(std::string& out, const PlanEntry& entry, std::int64_t deletedOffset,
                        std::string_view name);

// A text for one field of a tab-separated line, as the manifest holds it.
std::string EscapeField(const std::string& utf8);

}  // namespace qel
