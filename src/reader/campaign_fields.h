// The campaign header decoded into data: its fields in the header's order, each with the label
// the campaign pane shows it under.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// Which of the header's fields a field is, in the header's order.
enum class CampaignFieldId {
  kLeadText,
  kCampaignName,
  kCampaignDescription,
  kEarlyMapName,
  kMidMapName,
  kLateMapName,
  kMissions,
  kRaces,
  kUnknownBlock,
  kCampaignNameRepeated,
  kTurnsPassed,
  kStartingYear,
  kTotalAccountsMade,
  kTotalAccountsAllowed,
  kPlayersLoggedIn,
  kPlayersLoggedInMax,
  kServerVersion,
  kServerVersionRepeated,
};

enum class CampaignFieldKind {
  kText,    // text: the bytes as the file holds them
  kNumber,  // number
  kNames,   // count, then names: a count and that many texts
  kValues,  // count, then values: a count and that many numbers
};

struct CampaignField {
  CampaignFieldId id;
  CampaignFieldKind kind;
  std::string_view label{};      // "Campaign Name: "; a list's count's; empty for the lead text
  std::string_view itemLabel{};  // a list's: each item shows under it, its number and ": "
  std::string text{};
  std::int32_t number = 0;  // for a list, the count the header gives
  // The items read, in order: as many as the count once the header is read whole, fewer when it
  // failed inside the list.
  std::vector<std::string> names{};
  std::vector<std::int32_t> values{};
};

using CampaignFields = std::vector<CampaignField>;

// The fields as txtCampaignInfo shows them: each field's label and value, a "\r\n" between
// fields, a list's count followed by each item read on a line of its own.
std::string CampaignPaneText(const CampaignFields& fields);

// Whether fields hold the header whole, up to its last field.
inline bool HoldsWholeHeader(const CampaignFields& fields) {
  return !fields.empty() && fields.back().id == CampaignFieldId::kServerVersionRepeated;
}

}  // namespace qel
