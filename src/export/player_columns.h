// The fifteen columns of the player export, in their order, for every format it is written in.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "character.h"
#include "player_collection.h"

namespace qel {

inline constexpr std::array<std::string_view, 15> kPlayerColumns = {
    "account_name", "cur_prestige", "glicko",     "ip",         "life_prestige",
    "num_accounts", "player_name",  "race",       "ship1_name", "ship1_type",
    "ship2_name",   "ship2_type",   "ship3_name", "ship3_type", "ship_cnt"};

// Calls text(column, bytes) or number(column, value) for each field of the entry, in the
// columns' order; texts as the database holds them (Windows-1252).
template <class Text, class Number>
void VisitPlayerFields(const PlayerCollection& roster, const RosterEntry& entry, Text&& text,
                       Number&& number) {
  text(0, roster.Text(entry, kAccountNameText));
  number(1, entry.sums.curPrestige);
  number(2, entry.sums.glicko);
  text(3, roster.Text(entry, kIPText));
  number(4, entry.sums.lifePrestige);
  number(5, std::int32_t{entry.sums.numAccounts});
  text(6, roster.Text(entry, kPlayerNameText));
  text(7, RaceName(entry.race));
  text(8, roster.Text(entry, kShip1NameText));
  text(9, roster.Text(entry, kShip1TypeText));
  text(10, roster.Text(entry, kShip2NameText));
  text(11, roster.Text(entry, kShip2TypeText));
  text(12, roster.Text(entry, kShip3NameText));
  text(13, roster.Text(entry, kShip3TypeText));
  number(14, std::int32_t{entry.shipCnt});
}

}  // namespace qel
