// Ship pruning: a ship stays only when its owner is a kept character.
#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "db_cleaner.h"
#include "decimal_text.h"
#include "id_table.h"
#include "parse_failure.h"

namespace qel {

namespace {
constexpr std::int64_t kShipOwnerIdAt = 46;
constexpr std::int64_t kCharacterIdAt = 42;
}  // namespace

void CDBCleaner::RequireIdInside(const RecordImage& image, bool boShip) const {
  const std::int64_t at = boShip ? kShipOwnerIdAt : kCharacterIdAt;
  if (image.length < at + 4)
    Fail(image.offset,
         std::string(boShip ? "the ship record" : "the kept character record") + " is " +
             std::to_string(image.length) + " bytes long, too short for " +
             (boShip ? "the owner id at bytes 46 to 49" : "the id at bytes 42 to 45"));
}

// The unsigned little-endian id at offset 46 of a ship image or 42 of a character image. An
// image too short to hold the whole id stops the pass.
std::uint32_t CDBCleaner::GetObjectId(const RecordImage& image, bool boShip) const {
  RequireIdInside(image, boShip);
  return source_.Le32(image.offset + (boShip ? kShipOwnerIdAt : kCharacterIdAt));
}

bool CDBCleaner::HoldsId(const RecordImage& image, bool boShip) {
  return image.length >= (boShip ? kShipOwnerIdAt : kCharacterIdAt) + 4;
}

// Searching the humans, then the AIs, for each ship decides only which match is found first,
// never whether one is: so each kept id is noted once with the place of its first holder in
// that order, and each ship is tested in constant time. A kept character too short to hold its
// id stops the pass exactly when the ordered search would reach it: for a ship whose owner is
// not found before it. Kept and dropped ships both keep their order. The ids were read as the
// records were classified.
void CDBCleaner::PruneShips(FilterPlan& plan) {
  constexpr std::int64_t kNowhere = IdTable::kNowhere;
  // A place in the search order: humans, then AIs, then the undecoded characters, each in file
  // order. One walk over the plan notes them all, each id keeping its first place in that
  // order: a plan of millions of records is large.
  constexpr std::int64_t kTier = std::int64_t{1} << 30;
  std::int64_t counts[3] = {};
  auto tierOf = [](const PlanEntry& e) {
    if (e.recordClass != RecordClass::kCharacter || e.Dropped()) return -1;
    return e.group == OutputGroup::kHuman ? 0 : e.group == OutputGroup::kAI ? 1 : 2;
  };
  IdTable firstHolder(static_cast<std::size_t>(plan.keptCharacters));
  std::int64_t firstShort = kNowhere;
  const PlanEntry* shortCharacter = nullptr;
  std::int64_t ships = 0;
  for (const PlanEntry& e : plan.entries) {
    ships += e.group == OutputGroup::kShip;
    const int tier = tierOf(e);
    if (tier < 0) continue;
    if (counts[tier] == kTier)
      Fail(e.offset, "more than " + std::to_string(kTier) +
                         " characters of one kind; ships cannot be matched to their owners");
    const std::int64_t place = tier * kTier + counts[tier]++;
    if (HoldsId({e.offset, e.length}, false))
      firstHolder.Note(e.id, place);
    else if (place < firstShort) {
      shortCharacter = &e;
      firstShort = place;
    }
  }

  // "i of n", written into one buffer: a caption per ship must not cost an allocation.
  const std::string ofN = " of " + std::to_string(ships);
  std::string caption;
  DecimalDigits digits;
  auto countOfN = [&](std::int64_t i) -> std::string_view {
    caption.assign(digits.Of(i));
    caption += ofN;
    return caption;
  };
  std::int64_t i = 0;
  std::int64_t removed = plan.droppedBeforePruning;
  // A surface that reads only the last captions gets those, after the loop.
  const bool everyCaption = frmMainRef->FollowsEveryCaption();
  for (PlanEntry& ship : plan.entries) {
    if (ship.group != OutputGroup::kShip) continue;
    ++i;
    if (everyCaption) {
      frmMainRef->SetLabelCaption(Label::lblShiptCnt, countOfN(i));
      frmMainRef->RepaintLabel(Label::lblShiptCnt);
      frmMainRef->Progress("Pruning", i, ships);
    }
    RequireIdInside({ship.offset, ship.length}, true);
    const std::int64_t found = firstHolder.Find(ship.id);
    if (shortCharacter && firstShort < found)
      RequireIdInside({shortCharacter->offset, shortCharacter->length}, false);  // fails
    if (found == kNowhere) {
      ship.reason = DropReason::kOrphanShip;
      ++plan.shipsPruned;
      ++removed;
      if (everyCaption) {
        frmMainRef->SetLabelCaption(Label::lblObjectCount, std::to_string(removed));
        frmMainRef->RepaintLabel(Label::lblObjectCount);
      }
    }
  }
  if (everyCaption) return;
  if (ships > 0) frmMainRef->SetLabelCaption(Label::lblShiptCnt, countOfN(ships));
  if (plan.shipsPruned > 0)
    frmMainRef->SetLabelCaption(Label::lblObjectCount, std::to_string(removed));
}

}  // namespace qel
