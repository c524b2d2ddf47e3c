// The full parse and its report: statistics and one block per roster entry.
#include <string>

#include "db_parser.h"

namespace qel {

namespace {
std::string StatisticsText(std::int64_t humans, std::int64_t ais, std::int64_t ships,
                           std::int64_t errors) {
  return "Character objects: " + std::to_string(humans) +
         "\r\nAI char objects: " + std::to_string(ais) +
         "\r\nShip objects: " + std::to_string(ships) +
         "\r\nError objects: " + std::to_string(errors);
}

// The labels, line ends and the longest numbers of one block.
constexpr std::size_t kBlockFixedLength =
    7 * 2 + 2 + 13 + 14 + 18 + 19 + 8 + 12 + 20 + 3 * 11 + 2 * 6;

void AppendPlayerBlock(std::string& text, const CCharacter& player) {
  auto line = [&](const char* label, std::string_view value) {
    text += label;
    text += value;
    text += "\r\n";
  };
  line("Player Name: ", player.PlayerName());
  line("Account Name: ", player.AccountName());
  line("Current Prestige: ", std::to_string(player.CurPrestige()));
  line("LifeTime Prestige: ", std::to_string(player.LifePrestige()));
  line("Glicko: ", std::to_string(player.Glicko()));
  line("Ship Count: ", std::to_string(player.ShipCnt()));
  line("Number of accounts: ", std::to_string(player.NumAccounts()));
  text += "\r\n";
}
}  // namespace

// Counts from zero, decodes the header, walks every record to the end of the file, then sets
// the statistics and player texts once each. A failure during the walk leaves both unwritten.
void CDBParser::ParseFull() {
  iHumanChars = 0;
  iAIChars = 0;
  dShipObjects = 0;
  dErrorObjects = 0;
  ParseCampaignHeader();
  while (dCursor < dFileLen) ParseNextObject();

  if (!frmMainRef) return;
  frmMainRef->SetPaneText(Pane::txtStatistics,
                          StatisticsText(iHumanChars, iAIChars, dShipObjects, dErrorObjects));
  std::string players;
  std::size_t length = 0;
  for (std::int64_t i = 1; i <= PlayerCollection_->Count(); ++i) {
    const CCharacter& player = *PlayerCollection_->Item(i);
    length += kBlockFixedLength + player.PlayerName().size() + player.AccountName().size();
  }
  players.reserve(length);  // one allocation for a roster of any size
  for (std::int64_t i = 1; i <= PlayerCollection_->Count(); ++i)
    AppendPlayerBlock(players, *PlayerCollection_->Item(i));
  frmMainRef->SetPaneText(Pane::txtPlayerInfo, std::move(players));
}

}  // namespace qel
