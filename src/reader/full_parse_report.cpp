// The full parse and its report: statistics and one block per roster entry.
#include <string>
#include <string_view>

#include "db_parser.h"
#include "pass_interrupted.h"
#include "player_info_text.h"

namespace qel {

namespace {
std::string StatisticsText(std::int64_t humans, std::int64_t ais, std::int64_t ships,
                           std::int64_t errors) {
  return "Character objects: " + std::to_string(humans) +
         "\r\nAI char objects: " + std::to_string(ais) +
         "\r\nShip objects: " + std::to_string(ships) +
         "\r\nError objects: " + std::to_string(errors);
}

}  // namespace

// Counts from zero, decodes the header, walks every record to the end of the file, then sets
// the statistics and player texts once each. A failure during the walk leaves both unwritten.
void CDBParser::ParseFull() {
  iHumanChars = 0;
  iAIChars = 0;
  dShipObjects = 0;
  dErrorObjects = 0;
  aiRetention_.Clear();
  ParseCampaignHeader();
  while (InputReaches(dCursor)) {
    StopIfInterrupted();
    NoteProgress(dCursor);
    ParseNextObject();
  }
  // The walk was the last read: a file saved over meanwhile gives a report of neither version.
  CheckInputUnchanged();

  frmMainRef->SetPaneText(Pane::txtStatistics,
                          StatisticsText(iHumanChars, iAIChars, dShipObjects, dErrorObjects));
  if (frmMainRef->PaneWanted(Pane::txtPlayerInfo))
    frmMainRef->SetPaneText(Pane::txtPlayerInfo, PlayerInfoText(*PlayerCollection_));
}

}  // namespace qel
