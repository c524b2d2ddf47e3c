// The campaign header as a JSON object, from the decoded header's fields.
#include "campaign_json.h"

#include "windows1252_text.h"

namespace qel::cli {

namespace {

using Json = nlohmann::ordered_json;

// Each id needs a key of its own, because CampaignJson assigns by key and a shared one would
// overwrite the earlier field. The switch has no default, which lets a compiler warn when a new id
// has no case; a value outside the cases gets "unknown".
const char* KeyOf(CampaignFieldId id) {
  switch (id) {
    case CampaignFieldId::kLeadText:
      return "lead_text";
    case CampaignFieldId::kCampaignName:
      return "campaign_name";
    case CampaignFieldId::kCampaignDescription:
      return "campaign_description";
    case CampaignFieldId::kEarlyMapName:
      return "early_map_name";
    case CampaignFieldId::kMidMapName:
      return "mid_map_name";
    case CampaignFieldId::kLateMapName:
      return "late_map_name";
    case CampaignFieldId::kMissions:
      return "missions";
    case CampaignFieldId::kRaces:
      return "races";
    case CampaignFieldId::kUnknownBlock:
      return "unknown_block";
    case CampaignFieldId::kCampaignNameRepeated:
      return "campaign_name_repeated";
    case CampaignFieldId::kTurnsPassed:
      return "turns_passed";
    case CampaignFieldId::kStartingYear:
      return "starting_year";
    case CampaignFieldId::kTotalAccountsMade:
      return "total_accounts_made";
    case CampaignFieldId::kTotalAccountsAllowed:
      return "total_accounts_allowed";
    case CampaignFieldId::kPlayersLoggedIn:
      return "players_logged_in";
    case CampaignFieldId::kPlayersLoggedInMax:
      return "players_logged_in_max";
    case CampaignFieldId::kServerVersion:
      return "server_version";
    case CampaignFieldId::kServerVersionRepeated:
      return "server_version_repeated";
  }
  return "unknown";
}

// A list holds its items alone: its count is their number.
Json ValueOf(const CampaignField& field) {
  switch (field.kind) {
    case CampaignFieldKind::kText:
      // The JSON library takes strings as UTF-8 and by default throws on invalid bytes when
      // writing them out, so no text may go in unconverted.
      return Windows1252ToUtf8(field.text);
    case CampaignFieldKind::kNumber:
      return field.number;
    case CampaignFieldKind::kNames: {
      // Made an array from the start, so a list without names is written as [] and not as null.
      Json names = Json::array();
      for (const std::string& name : field.names) names.push_back(Windows1252ToUtf8(name));
      return names;
    }
    case CampaignFieldKind::kValues:
      return field.values;
  }
  // Reached only by a kind that has no case above; the field then keeps its key with a null value.
  return nullptr;
}

}  // namespace

// A header that is not whole gives JSON null, not an object with some keys absent, so a reader can
// tell the two apart by type. The ordered object keeps its keys as they were inserted, which is
// the order of fields.
Json CampaignJson(const CampaignFields& fields) {
  if (!HoldsWholeHeader(fields)) return nullptr;
  Json c = Json::object();
  for (const CampaignField& field : fields) c[KeyOf(field.id)] = ValueOf(field);
  return c;
}

}  // namespace qel::cli
