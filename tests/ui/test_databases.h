// Small databases the window tests run their commands on.
#pragma once

#include <string>

#include "database_builder.h"

namespace qel::test {

// Two human players whose names hold Windows-1252 bytes ("Zo\xEB", "\x80uro"), one ship each,
// a 2 x 1 map and a news story (dropped by the filter pass). Zoe's prestige is 2^31 or more,
// which reads as 0.
inline std::string TwoPlayers() {
  return sds::DatabaseBuilder()
      .Header({.campaignName = "Rim \x96 Core"})
      .Map(2, 1)
      .Character({.id = 11,
                  .ships = {{"Kite", "Wing"}},
                  .playerName = "Zo\xEB",
                  .glicko = 1500,
                  .curPrestige = 0xFFFFFFF6u,
                  .account = "zoe",
                  .ip = "10.1.1.1"})
      .Ship(11)
      .Character({.id = 12,
                  .playerName = "\x80uro",
                  .lifePrestige = 7,
                  .account = "euro",
                  .ip = "10.2.2.2"})
      .Ship(12)
      .Record(sds::kNewsTag, "news")
      .Bytes();
}

// One player only, so a roster from it is told apart from TwoPlayers' at a glance.
inline std::string OnePlayer() {
  return sds::DatabaseBuilder()
      .Header()
      .Character({.id = 5, .playerName = "Ann", .account = "ann"})
      .Ship(5)
      .Bytes();
}

// A campaign without characters.
inline std::string NoPlayers() {
  return sds::DatabaseBuilder().Header().Record(sds::kNewsTag, "news").Bytes();
}

}  // namespace qel::test
