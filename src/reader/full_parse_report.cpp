// The full parse and its report: statistics and one block per roster entry.
#include <charconv>
#include <string>

#include "db_parser.h"
#include "pass_interrupted.h"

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
  auto line = [&](std::string_view label, std::string_view value) {
    text += label;
    text += value;
    text += "\r\n";
  };
  auto number = [&](std::string_view label, std::int32_t value) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line(label, std::string_view(digits, static_cast<std::size_t>(end - digits)));
  };
  line("Player Name: ", player.PlayerName());
  line("Account Name: ", player.AccountName());
  number("Current Prestige: ", player.CurPrestige());
  number("LifeTime Prestige: ", player.LifePrestige());
  number("Glicko: ", player.Glicko());
  number("Ship Count: ", player.ShipCnt());
  number("Number of accounts: ", player.NumAccounts());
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
  aiRetention_.clear();
  ParseCampaignHeader();
  while (dCursor < dFileLen) {
    StopIfInterrupted();
    ParseNextObject();
  }
  // The walk was the last read: a file saved over meanwhile gives a report of neither version.
  CheckInputUnchanged();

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
