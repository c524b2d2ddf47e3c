// The full parse and its report: statistics and one block per roster entry.
#include <string>
#include <string_view>

#include "db_parser.h"
#include "decimal_text.h"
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

// What a block holds besides its texts and numbers, in order: each label after the line end
// of the line before.
constexpr std::string_view kPlayerNameLabel = "Player Name: ";
constexpr std::string_view kAccountNameLabel = "\r\nAccount Name: ";
constexpr std::string_view kCurPrestigeLabel = "\r\nCurrent Prestige: ";
constexpr std::string_view kLifePrestigeLabel = "\r\nLifeTime Prestige: ";
constexpr std::string_view kGlickoLabel = "\r\nGlicko: ";
constexpr std::string_view kShipCountLabel = "\r\nShip Count: ";
constexpr std::string_view kNumAccountsLabel = "\r\nNumber of accounts: ";
constexpr std::string_view kBlockEnd = "\r\n\r\n";
constexpr std::size_t kBlockFixedLength = kPlayerNameLabel.size() + kAccountNameLabel.size() +
                                          kCurPrestigeLabel.size() + kLifePrestigeLabel.size() +
                                          kGlickoLabel.size() + kShipCountLabel.size() +
                                          kNumAccountsLabel.size() + kBlockEnd.size();

std::size_t PlayerBlockLength(const RosterEntry& entry) {
  return kBlockFixedLength + entry.textLength[kPlayerNameText] +
         entry.textLength[kAccountNameText] + DecimalWidth(entry.sums.curPrestige) +
         DecimalWidth(entry.sums.lifePrestige) + DecimalWidth(entry.sums.glicko) +
         DecimalWidth(entry.shipCnt) + DecimalWidth(entry.sums.numAccounts);
}

void PutPlayerBlock(TextCursor& text, const PlayerCollection& roster, const RosterEntry& entry) {
  text.Put(kPlayerNameLabel);
  text.Put(roster.Text(entry, kPlayerNameText));
  text.Put(kAccountNameLabel);
  text.Put(roster.Text(entry, kAccountNameText));
  text.Put(kCurPrestigeLabel);
  text.PutDecimal(entry.sums.curPrestige);
  text.Put(kLifePrestigeLabel);
  text.PutDecimal(entry.sums.lifePrestige);
  text.Put(kGlickoLabel);
  text.PutDecimal(entry.sums.glicko);
  text.Put(kShipCountLabel);
  text.PutDecimal(entry.shipCnt);
  text.Put(kNumAccountsLabel);
  text.PutDecimal(entry.sums.numAccounts);
  text.Put(kBlockEnd);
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
    NoteProgress(dCursor);
    ParseNextObject();
  }
  // The walk was the last read: a file saved over meanwhile gives a report of neither version.
  CheckInputUnchanged();

  if (!frmMainRef) return;
  frmMainRef->SetPaneText(Pane::txtStatistics,
                          StatisticsText(iHumanChars, iAIChars, dShipObjects, dErrorObjects));
  if (!frmMainRef->PaneWanted(Pane::txtPlayerInfo)) return;
  const PlayerCollection& roster = *PlayerCollection_;
  std::size_t length = 0;
  for (const RosterEntry& entry : roster.Entries()) length += PlayerBlockLength(entry);
  std::string players(length, '\0');  // one allocation, of the text's exact size
  TextCursor text(players);
  for (const RosterEntry& entry : roster.Entries()) PutPlayerBlock(text, roster, entry);
  text.Finish();
  frmMainRef->SetPaneText(Pane::txtPlayerInfo, std::move(players));
}

}  // namespace qel
