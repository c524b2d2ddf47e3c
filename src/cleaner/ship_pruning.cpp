// Ship pruning: a ship stays only when its owner is a kept character.
#include <limits>
#include <string>
#include <unordered_map>

#include "db_cleaner.h"
#include "parse_failure.h"

namespace qel {

namespace {
constexpr std::int64_t kShipOwnerIdAt = 46;
constexpr std::int64_t kCharacterIdAt = 42;
}  // namespace

// The unsigned little-endian id at offset 46 of a ship image or 42 of a character image. An
// image too short to hold the whole id stops the pass.
std::uint32_t CDBCleaner::GetObjectId(const RecordImage& image, bool boShip) const {
  const std::int64_t at = boShip ? kShipOwnerIdAt : kCharacterIdAt;
  if (image.length < at + 4)
    Fail(image.offset,
         std::string(boShip ? "the ship record" : "the kept character record") + " is " +
             std::to_string(image.length) + " bytes long, too short for " +
             (boShip ? "the owner id at bytes 46 to 49" : "the id at bytes 42 to 45"));
  const auto* bytes = reinterpret_cast<const unsigned char*>(source_.Data() + image.offset + at);
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

// Searching the humans, then the AIs, for each ship decides only which match is found first,
// never whether one is: so each kept id is noted once with the place of its first holder in
// that order, and each ship is tested in constant time. A kept character too short to hold its
// id stops the pass exactly when the ordered search would reach it: for a ship whose owner is
// not found before it. Kept and dropped ships both keep their order.
void CDBCleaner::PruneShips(FilterPlan& plan) {
  constexpr std::int64_t kNowhere = std::numeric_limits<std::int64_t>::max();
  std::unordered_map<std::uint32_t, std::int64_t> firstHolder;
  std::int64_t firstShort = kNowhere;
  const PlanEntry* shortCharacter = nullptr;
  std::int64_t place = 0;
  std::int64_t ships = 0;
  for (const PlanEntry& e : plan.entries) ships += e.group == OutputGroup::kShip;
  auto note = [&](const PlanEntry& e) {
    if (e.length < kCharacterIdAt + 4) {
      if (!shortCharacter) {
        shortCharacter = &e;
        firstShort = place;
      }
    } else {
      firstHolder.try_emplace(GetObjectId({e.offset, e.length}, false), place);
    }
    ++place;
  };
  const auto undecodedCharacter = [](const PlanEntry& e) {
    return e.recordClass == RecordClass::kCharacter && e.group == OutputGroup::kOther;
  };
  firstHolder.reserve(static_cast<std::size_t>(plan.entries.size() - ships));
  for (const PlanEntry& e : plan.entries)
    if (e.group == OutputGroup::kHuman && !e.Dropped()) note(e);
  for (const PlanEntry& e : plan.entries)
    if (e.group == OutputGroup::kAI && !e.Dropped()) note(e);
  for (const PlanEntry& e : plan.entries)
    if (undecodedCharacter(e) && !e.Dropped()) note(e);

  const std::string ofN = " of " + std::to_string(ships);
  std::int64_t i = 0;
  std::int64_t removed = plan.droppedBeforePruning;
  for (PlanEntry& ship : plan.entries) {
    if (ship.group != OutputGroup::kShip) continue;
    frmMainRef->SetLabelCaption(Label::lblShiptCnt, std::to_string(++i) + ofN);
    frmMainRef->RepaintLabel(Label::lblShiptCnt);
    ship.id = GetObjectId({ship.offset, ship.length}, true);
    const auto holder = firstHolder.find(ship.id);
    const std::int64_t found = holder == firstHolder.end() ? kNowhere : holder->second;
    if (shortCharacter && firstShort < found)
      GetObjectId({shortCharacter->offset, shortCharacter->length}, false);  // fails
    if (found == kNowhere) {
      ship.reason = DropReason::kOrphanShip;
      ++plan.shipsPruned;
      frmMainRef->SetLabelCaption(Label::lblObjectCount, std::to_string(++removed));
      frmMainRef->RepaintLabel(Label::lblObjectCount);
    }
  }
}

}  // namespace qel
