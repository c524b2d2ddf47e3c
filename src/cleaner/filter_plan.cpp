// The plan of a filter pass and the texts made from it.
#include "filter_plan.h"

#include "db_parser.h"

namespace qel {

std::int64_t FilterPlan::CountBeforePruning(OutputGroup group) const {
  std::int64_t count = 0;
  for (const PlanEntry& e : entries)
    count += e.group == group && (!e.Dropped() || e.reason == DropReason::kOrphanShip);
  return count;
}

std::vector<std::int64_t> FilterPlan::DboutRegions() const {
  std::vector<std::int64_t> lengths(kOutputGroups);
  for (const PlanEntry& e : entries)
    if (const OutputPlace place = PlaceOf(e); !place.deleted) lengths[place.region] += e.length;
  return lengths;
}

std::vector<std::int64_t> FilterPlan::DeletedRegions() const {
  std::vector<std::int64_t> lengths(2);
  for (const PlanEntry& e : entries)
    if (const OutputPlace place = PlaceOf(e); place.deleted) lengths[place.region] += e.length;
  return lengths;
}

std::string FilterStatisticsText(const FilterPlan& plan) {
  return "Campaign objects (not accurate): " +
         std::to_string(plan.CountBeforePruning(OutputGroup::kCampaign)) +
         "\r\nHuman Character Objects: " +
         std::to_string(plan.CountBeforePruning(OutputGroup::kHuman)) +
         "\r\nAI Character Objects: " + std::to_string(plan.CountBeforePruning(OutputGroup::kAI)) +
         "\r\nShip Objects: " + std::to_string(plan.CountBeforePruning(OutputGroup::kShip)) +
         "\r\nOther (Auction etc.. ): " +
         std::to_string(plan.CountBeforePruning(OutputGroup::kOther)) +
         "\r\n\r\nREMOVED: " + std::to_string(plan.droppedBeforePruning);
}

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

std::string DropReasonText(const PlanEntry& entry) {
  switch (entry.reason) {
    case DropReason::kAIRetention:
      return "AI character, retention value " + std::to_string(entry.retention) + " < " +
             std::to_string(kRetentionKept);
    case DropReason::kOrphanShip:
      return "ship whose owner id " + std::to_string(entry.id) + " was not kept";
    default:
      return ReasonKind(entry.reason);
  }
}

}  // namespace qel
