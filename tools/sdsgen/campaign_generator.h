// Synthetic campaign databases with realistic content, repeatable from a seed, of any size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sds {

struct GeneratorOptions {
  std::uint64_t seed = 1;
  std::uint32_t players = 200;  // human characters
  // Distinct accounts (letter case ignored) among the players; by default three in four.
  std::optional<std::uint32_t> accounts;
  std::uint32_t ai = 300;  // AI characters, retention values spread over 0..40
  std::uint32_t shipsPerCharMin = 1, shipsPerCharMax = 5;
  std::uint32_t shipBytesMin = 300, shipBytesMax = 2400;  // whole ship record
  std::uint32_t orphanShips = 40;                         // owner id matching no character
  std::uint32_t mapA = 40, mapB = 30;                     // A x B <= 32766
  std::uint32_t news = 120;                               // news stories
  std::uint32_t missions = 25;                            // prepared-missions records
  bool tension = true;                                    // one political tension matrix
  std::uint32_t unknown = 30;                             // records of classes the reader skips
  double sizeMb = 0;  // > 0: scale the counts (not the ranges) to about this many MiB
};

// What a generated file holds, as the reader should find it.
struct CampaignCounts {
  std::uint32_t humans = 0;
  std::uint32_t ai = 0;
  std::uint32_t aiRemoved = 0;  // AI characters with retention below 14
  std::uint32_t accounts = 0;   // distinct account names, letter case ignored
  std::uint32_t ships = 0;      // ship records
  std::uint32_t orphanShips = 0;
  std::uint32_t shipsDropped = 0;  // owner removed (AI below 14) or missing
  std::uint32_t mapA = 0, mapB = 0, hexes = 0;
  std::uint32_t news = 0, missions = 0, tension = 0, unknown = 0;
  std::uint64_t bytes = 0;
};

struct GeneratedCampaign {
  std::string bytes;
  CampaignCounts counts;
};

// Throws std::invalid_argument for options that cannot give a readable file.
void ValidateOptions(const GeneratorOptions&);

// The options GenerateCampaign works with: the account count filled in, and the counts scaled
// to reach sizeMb when it is above 0.
GeneratorOptions ScaleToSize(const GeneratorOptions&);

// Builds the whole file in memory. Same options, same bytes.
GeneratedCampaign GenerateCampaign(const GeneratorOptions&);

}  // namespace sds
