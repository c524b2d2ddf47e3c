// The "Player Info" pane's text, measured and then written straight from the roster.
#include "player_info_text.h"

#include "decimal_text.h"
#include "measured_pieces.h"

namespace qel {

namespace {
// What a block holds besides its texts and numbers, in order: each label after the line end
// of the line before.
constexpr std::string_view kPlayerNameLabel = "Player Name: ";
constexpr std::string_view kAccountNameLabel = "\r\nAccount Name: ";
constexpr std::string_view kCurPrestigeLabel = "\r\nCurrent Prestige: ";
constexpr std::string_view kLifePrestigeLabel = "\r\nLifeTime Prestige: ";
constexpr std::string_view kGlickoLabel = "\r\nGlicko: ";
constexpr std::string_view kShipCountLabel = "\r\nShip Count: ";
constexpr std::string_view kNumAccountsLabel = "\r\nNumber of accounts: ";
// The first CR LF ends the accounts line and the second leaves a blank line, after the last block
// too.
constexpr std::string_view kBlockEnd = "\r\n\r\n";
// Comes to 120 bytes. Taking the sizes from the labels themselves keeps the sum right when a
// label's wording changes, but a new label has to be added here as well as in PutPlayerBlock.
constexpr std::size_t kBlockFixedLength = kPlayerNameLabel.size() + kAccountNameLabel.size() +
                                          kCurPrestigeLabel.size() + kLifePrestigeLabel.size() +
                                          kGlickoLabel.size() + kShipCountLabel.size() +
                                          kNumAccountsLabel.size() + kBlockEnd.size();

// Must count exactly what PutPlayerBlock puts. A player name of 4 bytes, an account name of 3 and
// five one-digit numbers give 120 + 4 + 3 + 5 = 132. The ship and IP texts are left out because
// the block doesn't show them.
std::size_t PlayerBlockLength(const RosterEntry& entry) {
  return kBlockFixedLength + entry.textLength[kPlayerNameText] +
         entry.textLength[kAccountNameText] + DecimalWidth(entry.sums.curPrestige) +
         DecimalWidth(entry.sums.lifePrestige) + DecimalWidth(entry.sums.glicko) +
         DecimalWidth(entry.shipCnt) + DecimalWidth(entry.sums.numAccounts);
}

// Empty texts still get their label, so each block has the same seven lines whatever the entry
// holds.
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

std::string PlayerInfoText(const PlayerCollection& roster) {
  std::size_t length = 0;
  // The roster is walked twice, first to measure and then to write, so it must not change in
  // between.
  for (const RosterEntry& entry : roster.Entries()) length += PlayerBlockLength(entry);
  std::string players(length, '\0');  // one allocation, of the text's exact size
  TextCursor text(players);
  for (const RosterEntry& entry : roster.Entries()) PutPlayerBlock(text, roster, entry);
  text.Finish();
  return players;
}

void PlayerInfoInPieces(const PlayerCollection& roster,
                        const std::function<void(std::string_view)>& piece) {
  // Uses the same measuring and writing pair as PlayerInfoText, which keeps the joined pieces
  // equal to that string.
  InMeasuredPieces(
      roster.Entries(), PlayerBlockLength,
      [&](TextCursor& text, const RosterEntry& entry) { PutPlayerBlock(text, roster, entry); },
      piece);
}

}  // namespace qel
