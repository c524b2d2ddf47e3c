// The races a player record can name.
#include "character.h"

#include <stdexcept>

namespace qel {

namespace {
// Converts between a race's number, its name and its ship-type letter through one table, where the
// number is the index plus one and 0 is left for no race.
struct RaceLetter {
  char letter;
  std::string_view race;
};
// The order sets the numbers: 'H' stands third, so Ossavi is race 3, and moving a row renumbers
// races.
constexpr RaceLetter kRaces[kRaceCount] = {
    {'F', "Solvane"}, {'K', "Draketh"}, {'H', "Ossavi"}, {'G', "Turak"},
    {'L', "Pellish"}, {'Z', "Vandor"},  {'I', "Qaru"},   {'R', "Nethic"},
};
}  // namespace

std::uint8_t RaceOfShipType(std::string_view ship1Type) {
  if (ship1Type.empty()) return 0;
  for (std::uint8_t i = 0; i < kRaceCount; ++i)
    if (ship1Type.front() == kRaces[i].letter) return static_cast<std::uint8_t>(i + 1);
  return 0;
}

std::string_view RaceName(std::uint8_t race) {
  return race >= 1 && race <= kRaceCount ? kRaces[race - 1].race : std::string_view();
}

std::uint8_t RaceNamed(std::string_view name) {
  if (name.empty()) return 0;
  for (std::uint8_t i = 0; i < kRaceCount; ++i)
    if (name == kRaces[i].race) return static_cast<std::uint8_t>(i + 1);
  throw std::invalid_argument("not the name of a race: " + std::string(name));
}

}  // namespace qel
