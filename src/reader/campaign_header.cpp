// The campaign header: its layout, decoded into its fields, and its length.
#include <string>

#include "db_parser.h"
#include "parse_failure.h"

namespace qel {

// Reads only at fixed offsets and offsets derived from the file's own lengths and counts, so
// the cursor on entry does not matter. Leaves dCursor at the header length H. Every number must
// be at most 32767 and every field must lie inside the file, or the pass stops at that field;
// the fields and the pane keep what was decoded before it.
void CDBParser::ParseCampaignHeader() {
  CampaignFields& fields = campaignFields_;
  fields.clear();
  fields.reserve(18);  // one for each field: a list's items are added through a reference
  // The pane changes only once the lead text is read, and then shows every field read.
  struct PaneWriter {
    CDBParser& parser;
    ~PaneWriter() {
      if (!parser.campaignFields_.empty() && parser.frmMainRef)
        parser.frmMainRef->SetPaneText(Pane::txtCampaignInfo,
                                       CampaignPaneText(parser.campaignFields_));
    }
  } writer{*this};

  auto require = [&](std::int64_t offset, std::int64_t length) {
    if (!source_.Contains(offset, length))
      Fail(offset, "the file is too short for its campaign header");
  };
  auto number = [&](std::int64_t p, const std::string& what) -> std::int32_t {
    require(p, 4);
    dCursor = p + 4;
    const std::int32_t value = ReadNumber(p + 4, 4);
    if (value > kInt16Max) Fail(p, what + " " + std::to_string(value) + " is over 32767");
    return value;
  };
  auto counted = [&](std::int64_t& p, const std::string& what) -> std::string {
    const std::int32_t length = number(p, what + " length");
    require(p + 4, length);
    std::string value(source_.At(p + 4, length), static_cast<std::size_t>(length));
    p += 4 + length;
    return value;
  };
  auto text = [&](CampaignFieldId id, std::string_view label, std::string value) {
    fields.push_back(
        {.id = id, .kind = CampaignFieldKind::kText, .label = label, .text = std::move(value)});
  };
  auto figure = [&](CampaignFieldId id, std::string_view label, std::int32_t value) {
    fields.push_back(
        {.id = id, .kind = CampaignFieldKind::kNumber, .label = label, .number = value});
  };
  // A list's count; its items follow, each one added as it is read.
  auto list = [&](CampaignFieldId id, CampaignFieldKind kind, std::string_view label,
                  std::string_view itemLabel, std::int32_t count) -> CampaignField& {
    return fields.emplace_back(CampaignField{
        .id = id, .kind = kind, .label = label, .itemLabel = itemLabel, .number = count});
  };

  const std::int32_t l1 = number(20, "lead text length");
  if (l1 == 0) Fail(20, "lead text length is 0");
  require(25, l1 - 1);
  text(CampaignFieldId::kLeadText, "",
       std::string(source_.At(25, l1 - 1), static_cast<std::size_t>(l1 - 1)));

  std::int64_t p = 61;
  text(CampaignFieldId::kCampaignName, "Campaign Name: ", counted(p, "campaign name"));
  text(CampaignFieldId::kCampaignDescription,
       "Campaign Description: ", counted(p, "campaign description"));
  text(CampaignFieldId::kEarlyMapName, "Early Map Name: ", counted(p, "early map name"));
  text(CampaignFieldId::kMidMapName, "Mid Map Name: ", counted(p, "mid map name"));
  text(CampaignFieldId::kLateMapName, "Late Map Name: ", counted(p, "late map name"));

  const std::int32_t missions = number(p, "mission count");
  p += 4;
  CampaignField& missionNames = list(CampaignFieldId::kMissions, CampaignFieldKind::kNames,
                                     "Number of Missions: ", "Mission", missions);
  for (std::int32_t i = 1; i <= missions; ++i)
    missionNames.names.push_back(counted(p, "mission " + std::to_string(i) + " name"));

  const std::int32_t races = number(p, "race count");
  p += 4;
  CampaignField& raceValues = list(CampaignFieldId::kRaces, CampaignFieldKind::kValues,
                                   "Number of Races Available: ", "Race", races);
  for (std::int32_t i = 1; i <= races; ++i) {
    raceValues.values.push_back(number(p, "race " + std::to_string(i) + " value"));
    p += 4;
  }

  p += 4;
  figure(CampaignFieldId::kUnknownBlock, "Unknown Blcok: ", number(p, "unknown block value"));
  p += 4 + 8;
  text(CampaignFieldId::kCampaignNameRepeated,
       "Campaign Name (Repeated): ", counted(p, "repeated campaign name"));
  p += 17;
  figure(CampaignFieldId::kTurnsPassed, "Turns Passed: ", number(p, "turns passed"));
  p += 4 + 12;
  figure(CampaignFieldId::kStartingYear, "Starting Year: ", number(p, "starting year"));
  p += 4 + 12;
  struct AccountFigure {
    CampaignFieldId id;
    const char* label;
    const char* what;
  };
  constexpr AccountFigure accountFigures[] = {
      {CampaignFieldId::kTotalAccountsMade, "Total Accounts Made: ", "total accounts made"},
      {CampaignFieldId::kTotalAccountsAllowed,
       "Total Accounts Allowed: ", "total accounts allowed"},
      {CampaignFieldId::kPlayersLoggedIn, "Num Players logged in: ", "players logged in"},
      {CampaignFieldId::kPlayersLoggedInMax,
       "Num Players logged in Max: ", "players logged in max"},
  };
  for (const auto& [id, label, what] : accountFigures) {
    figure(id, label, number(p, what));
    p += 4;
  }
  text(CampaignFieldId::kServerVersion, "Server Version: ", counted(p, "server version"));
  text(CampaignFieldId::kServerVersionRepeated,
       "Server Version (repeated): ", counted(p, "repeated server version"));
  dCursor = p;
}

}  // namespace qel
