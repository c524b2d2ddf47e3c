// The plan of a filter pass and the texts made from it.
#include "filter_plan.h"

#include <charconv>

#include "db_parser.h"
#include "decimal_text.h"

namespace qel {

// A ship pruned later still counts in its group, so the result is the same before and after
// pruning. The header is a kept entry of the campaign group and adds one there.
std::array<std::int64_t, kOutputGroups> FilterPlan::CountsBeforePruning() const {
  std::array<std::int64_t, kOutputGroups> counts{};
  for (const PlanEntry& e : entries)
    counts[static_cast<std::size_t>(e.group)] +=
        !e.Dropped() || e.reason == DropReason::kOrphanShip;
  return counts;
}

// PlaceOf picks the region here and again when WriteOutputs appends the bytes, so the lengths laid
// out match what is sent. A group without records keeps a length of 0.
std::vector<std::int64_t> FilterPlan::DboutRegions() const {
  std::vector<std::int64_t> lengths(kOutputGroups);
  for (const PlanEntry& e : entries)
    if (const OutputPlace place = PlaceOf(e); !place.deleted) lengths[place.region] += e.length;
  return lengths;
}

std::vector<std::int64_t> FilterPlan::DeletedRegions() const {
  // Region 0 takes the records dropped by classification, region 1 the pruned ships: a news story
  // of 100 bytes, a pruned ship of 40 and an AI character of 60 give 160 and 40.
  std::vector<std::int64_t> lengths(2);
  for (const PlanEntry& e : entries)
    if (const OutputPlace place = PlaceOf(e); place.deleted) lengths[place.region] += e.length;
  return lengths;
}

std::string FilterStatisticsText(const FilterPlan& plan) {
  const auto counts = plan.CountsBeforePruning();
  const auto count = [&](OutputGroup group) {
    return std::to_string(counts[static_cast<std::size_t>(group)]);
  };
  return "Campaign objects (not accurate): " + count(OutputGroup::kCampaign) +
         "\r\nHuman Character Objects: " + count(OutputGroup::kHuman) +
         "\r\nAI Character Objects: " + count(OutputGroup::kAI) +
         "\r\nShip Objects: " + count(OutputGroup::kShip) +
         "\r\nOther (Auction etc.. ): " + count(OutputGroup::kOther) +
         "\r\n\r\nREMOVED: " + std::to_string(plan.droppedBeforePruning);
}

// MakePreview keys its totals by this text and assigns them, so two reasons sharing a text would
// lose one total.
std::string ReasonKind(DropReason reason) {
  switch (reason) {
    case DropReason::kKept:
      return "kept";
    case DropReason::kNewsStory:
      return "news story";
    case DropReason::kPreparedMissions:
      return "prepared missions";
    case DropReason::kAIRetention:
      return "AI character";
    case DropReason::kOrphanShip:
      return "ship without a kept owner";
  }
  return {};
}

// Adds to out without clearing it, so a manifest line grows in place. AppendManifestLine does not
// escape this text, so it must stay free of tabs, line ends and backslashes.
void AppendDropReason(std::string& out, const PlanEntry& entry) {
  auto number = [&](std::int64_t value) { AppendDecimal(out, value); };
  switch (entry.reason) {
    case DropReason::kAIRetention:
      out += "AI character, retention value ";
      number(entry.retention);
      out += " < ";
      number(kRetentionKept);
      return;
    case DropReason::kOrphanShip:
      out += "ship whose owner id ";
      number(entry.id);
      out += " was not kept";
      return;
    default:
      out += ReasonKind(entry.reason);
  }
}

std::string DropReasonText(const PlanEntry& entry) {
  std::string text;
  AppendDropReason(text, entry);
  return text;
}

}  // namespace qel
