// What fills a database: its records by class, by the filter pass's groups and reasons, the
// largest of them and how the ships are spread over their owners. Taken in one walk.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "record_walker.h"

namespace qel {

// Records of one kind and their sizes; the median is the lower one (the middle record of an
// odd count, the smaller of the two middle ones of an even count).
struct SizeSpread {
  std::int64_t records = 0;
  std::int64_t bytes = 0;
  std::int64_t smallest = 0;
  std::int64_t median = 0;
  std::int64_t largest = 0;
};

enum class InventoryRowKind : std::uint8_t { kHeader, kClass, kErrorObjects };

struct ClassRow {
  InventoryRowKind kind = InventoryRowKind::kClass;
  std::string tag;  // as the file spells it (Windows-1252); "" for the header and error objects
  SizeSpread sizes;
};

// A row's name as a table shows it: its tag, or "(campaign header)", "(error objects)",
// "(empty tag)"; Windows-1252 like the tags.
std::string InventoryRowName(const ClassRow& row);

struct GroupRow {
  std::string name;  // "campaign", ..., or a reason's kind ("news story", ...)
  std::int64_t records = 0;
  std::int64_t bytes = 0;
};

struct LargeRecord {
  std::int64_t offset = 0;
  std::int64_t size = 0;
  std::string tag;  // as the file spells it
  std::string who;  // a character's name as the file holds it, "owner id N" for a ship
};

struct ShipOwner {
  std::uint32_t id = 0;
  std::string name;  // of the kept character with this id, as the file holds it; "" if none
  std::int64_t ships = 0;
  std::int64_t bytes = 0;
};

// The bands of ships a character owns: 0, 1, 2-4, 5-9, 10-99, 100 or more.
inline constexpr std::array<std::int64_t, 6> kShipBandFloors = {0, 1, 2, 5, 10, 100};
std::string ShipBandName(std::size_t band);  // "0", "1", "2-4", ..., "100+"

// The share of the file's bytes in percent (0 for an empty file).
double ShareOfFile(std::int64_t bytes, std::int64_t fileBytes);

struct DatabaseInventory {
  std::int64_t fileBytes = 0;
  std::int64_t records = 0;  // after the header
  // The header, the known classes in the class table's order, unknown tags in byte order of
  // their spelling, then the error objects; rows without records are left out.
  std::vector<ClassRow> classes;
  // Why the filter pass would refuse the file, when it would: the groups are then left out.
  std::string filterRefusal;
  std::vector<GroupRow> groups;   // "header", then kept records by group
  std::vector<GroupRow> reasons;  // dropped records by reason, every reason listed
  std::vector<LargeRecord> largest;
  std::array<std::int64_t, kShipBandFloors.size()> charactersByShips{};
  std::int64_t characters = 0;             // distinct character ids
  std::int64_t shipsWithoutCharacter = 0;  // ships whose owner id no character has
  std::int64_t ownersWithoutCharacter = 0;
  std::vector<ShipOwner> topOwners;
};

inline constexpr std::size_t kDefaultTop = 10;

// Makes the walker's next "FilterDB" pass take the inventory into result, listing the top
// largest records and owners; result is written when the pass completes.
void TakeInventoryNext(RecordWalker& walker, std::size_t top, DatabaseInventory& result);

}  // namespace qel
