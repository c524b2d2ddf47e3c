// Taking the inventory in one walk.
#include "inventory.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

#include "best_few.h"
#include "filter_plan.h"
#include "owner_table.h"
#include "plan_sizes.h"
#include "size_histogram.h"

namespace qel {

// A band reaches from its own floor to one below the next: band 2 runs from 2 to 5 - 1 and reads
// "2-4", band 1 from 1 to 2 - 1 and reads just "1". The last band has no next floor, hence the
// "+". The band must be a valid index, as nothing checks it.
std::string ShipBandName(std::size_t band) {
  if (band + 1 >= kShipBandFloors.size()) return std::to_string(kShipBandFloors[band]) + "+";
  const std::int64_t from = kShipBandFloors[band];
  const std::int64_t to = kShipBandFloors[band + 1] - 1;
  return from == to ? std::to_string(from) : std::to_string(from) + "-" + std::to_string(to);
}

double ShareOfFile(std::int64_t bytes, std::int64_t fileBytes) {
  return fileBytes == 0 ? 0.0 : static_cast<double>(bytes) * 100.0 / static_cast<double>(fileBytes);
}

std::string InventoryRowName(const ClassRow& row) {
  // The kind decides before the tag does, since header and error object rows carry an empty tag
  // too.
  switch (row.kind) {
    case InventoryRowKind::kHeader:
      return "(campaign header)";
    case InventoryRowKind::kErrorObjects:
      return "(error objects)";
    case InventoryRowKind::kClass:
      break;
  }
  return row.tag.empty() ? "(empty tag)" : row.tag;
}

namespace {

SizeSpread SpreadOf(const SizeHistogram& sizes) {
  // Without records the last rank below would be -1, so an empty histogram yields all zeros.
  if (sizes.Records() == 0) return {};
  // Ranks count from 0, so (records - 1) / 2 is the lower median: rank 1 of four records, rank 2
  // of five.
  return {sizes.Records(), sizes.Bytes(), sizes.AtRank(0), sizes.AtRank((sizes.Records() - 1) / 2),
          sizes.AtRank(sizes.Records() - 1)};
}

// The larger record first; of two as large, the one earlier in the file.
bool Larger(const LargeRecord& a, const LargeRecord& b) {
  return a.size != b.size ? a.size > b.size : a.offset < b.offset;
}

// Ties fall to bytes, then to the lower id; the owner table holds an id once, so the order never
// depends on slot positions.
bool MoreShips(const ShipOwner& a, const ShipOwner& b) {
  if (a.ships != b.ships) return a.ships > b.ships;
  if (a.bytes != b.bytes) return a.bytes > b.bytes;
  return a.id < b.id;
}

std::string WhoOf(const WalkedRecord& record) {
  if (record.recordClass == RecordClass::kShip) return "owner id " + std::to_string(record.id);
  return std::string(record.name);
}

const char* const kGroupNames[kOutputGroups] = {"campaign", "human", "AI", "ships", "other"};

class InventoryTally {
 public:
  explicit InventoryTally(std::size_t top) : top_(top) {}

  void Add(const WalkedRecord& record) {
    // The header stays out of NoteSize, so it can't appear among the largest records.
    if (record.recordClass == RecordClass::kHeader) {
      header_.Add(record.length);
    } else {
      // Tested before the class, so an error object of unknown class is counted once, as an error
      // object.
      if (record.errorObject)
        errorObjects_.Add(record.length);
      else if (record.recordClass == RecordClass::kUnknown)
        unknown_.try_emplace(std::string(record.tag)).first->second.Add(record.length);
      // The known classes' sizes are read from the plan, which holds them already.
      NoteSize(record);
      if (record.recordClass == RecordClass::kCharacter) ++characters_;
    }
  }

  DatabaseInventory Finish(RecordWalker& walker) {
    DatabaseInventory result;
    result.fileBytes = walker.FramedBytes();
    result.filterRefusal = walker.FilterRefusal();
    if (header_.Records() > 0)
      result.classes.push_back({InventoryRowKind::kHeader, "", SpreadOf(header_)});
    // Indexed by RecordClass. The slots of the header and of unknown tags stay at zero records, so
    // the loop below passes over them.
    const ClassSpreads known = SpreadsOfPlan(walker.Plan().entries);
    for (std::size_t i = 0; i < known.size(); ++i)
      if (known[i].records > 0)
        result.classes.push_back({InventoryRowKind::kClass,
                                  std::string(TagOfClass(static_cast<RecordClass>(i))), known[i]});
    for (const auto& [tag, sizes] : unknown_)
      result.classes.push_back({InventoryRowKind::kClass, tag, SpreadOf(sizes)});
    if (errorObjects_.Records() > 0)
      result.classes.push_back({InventoryRowKind::kErrorObjects, "", SpreadOf(errorObjects_)});
    // Runs once all rows are in place; each record after the header was counted in exactly one of
    // them.
    for (const ClassRow& row : result.classes)
      if (row.kind != InventoryRowKind::kHeader) result.records += row.sizes.records;
    if (result.filterRefusal.empty()) Groups(walker.Plan(), walker.Preview(), result);
    result.largest = largest_.TakeSorted();
    Owners(walker, result);
    return result;
  }

 private:
  void NoteSize(const WalkedRecord& record) {
    // Larger looks only at size and offset, so the probe can leave both strings empty; they are
    // built only for a record that gets in.
    if (!largest_.WouldKeep({record.offset, record.length, {}, {}})) return;
    largest_.Offer({record.offset, record.length, std::string(record.tag), WhoOf(record)});
  }

  static void Groups(const FilterPlan& plan, const FilterPreview& preview,
                     DatabaseInventory& result) {
    std::array<GroupRow, kOutputGroups> kept;
    GroupRow header{"header", 0, 0};
    for (std::size_t g = 0; g < kOutputGroups; ++g) kept[g].name = kGroupNames[g];
    for (const PlanEntry& e : plan.entries) {
      if (e.Dropped()) continue;
      // The header has a row of its own, whatever group its entry names.
      GroupRow& row =
          e.recordClass == RecordClass::kHeader ? header : kept[static_cast<std::size_t>(e.group)];
      ++row.records;
      row.bytes += e.length;
    }
    result.groups.push_back(header);
    result.groups.insert(result.groups.end(), kept.begin(), kept.end());
    // The dropped records from the dry run's own totals, which the walk made.
    for (const DropReason reason : {DropReason::kNewsStory, DropReason::kPreparedMissions,
                                    DropReason::kAIRetention, DropReason::kOrphanShip}) {
      const std::string kind = ReasonKind(reason);
      const auto found = preview.byReason.find(kind);
      // A reason that dropped nothing is still listed, with zeros.
      const ReasonTotal total = found == preview.byReason.end() ? ReasonTotal{} : found->second;
      result.reasons.push_back({kind, total.records, total.bytes});
    }
  }

  void Owners(RecordWalker& walker, DatabaseInventory& result) {
    struct Candidate {
      ShipOwner owner;
      bool kept;  // a kept character has the id
    };
    const auto more = [](const Candidate& a, const Candidate& b) {
      return MoreShips(a.owner, b.owner);
    };
    // From the plan once the walk is done, so the table takes the room ship pruning gave back.
    // Sized for the characters, each an id, and an eighth more for owner ids no character has;
    // more of those make it grow.
    const PlanEntries& entries = walker.Plan().entries;
    // For example, 800 characters ask for room for 900 ids, which the table turns into 1126 slots:
    // 900 * 5 = 4500 stays within 1126 * 4 = 4504.
    OwnerTable owners(characters_ + characters_ / 8);
    for (const PlanEntry& e : entries) {
      if (e.errorObject) continue;
      // Ships the filter drops count as well.
      if (e.recordClass == RecordClass::kShip) owners.AddShip(e.id, e.length);
      // Records sharing an id fall into one slot and their flags add up, so the id counts as kept
      // once one of them is.
      if (e.recordClass == RecordClass::kCharacter) owners.AddCharacter(e.id, !e.Dropped());
    }
    BestFew<Candidate, decltype(more)> best(top_, more);
    owners.ForEach([&](const OwnerTable::Owner& owner) {
      if (owner.Character()) {
        ++result.characters;
        // Searched from the top floor down: 7 ships fail 100 and 10 and stop at 5, band 3. The
        // floor of 0 ends the loop at the latest.
        std::size_t band = kShipBandFloors.size() - 1;
        while (owner.Ships() < kShipBandFloors[band]) --band;
        ++result.charactersByShips[band];
      } else {
        ++result.ownersWithoutCharacter;
        result.shipsWithoutCharacter += owner.Ships();
      }
      // An owner without ships is counted in band 0 above but never competes for the top list.
      if (owner.Ships() == 0) return;
      best.Offer({{owner.id, "", owner.Ships(), static_cast<std::int64_t>(owners.BytesOf(owner))},
                  owner.KeptCharacter()});
    });
    std::vector<Candidate> top = best.TakeSorted();
    // The names of the kept characters among them, from the first kept character of each id.
    std::unordered_map<std::uint32_t, ShipOwner*> wanted;
    // The map points into top, which must not be resized until the names are filled in.
    for (Candidate& c : top)
      if (c.kept) wanted[c.owner.id] = &c.owner;
    for (const PlanEntry& e : walker.Plan().entries) {
      if (wanted.empty()) break;
      if (e.recordClass != RecordClass::kCharacter || e.Dropped()) continue;
      const auto found = wanted.find(e.id);
      if (found == wanted.end()) continue;
      found->second->name = walker.CharacterNameAt(e.offset);
      // Erasing lets the first match win and empties the map, which ends the loop early.
      wanted.erase(found);
    }
    for (Candidate& c : top) result.topOwners.push_back(std::move(c.owner));
  }

  // Must stay declared before largest_, whose initializer reads it.
  std::size_t top_;
  SizeHistogram header_;
  std::map<std::string, SizeHistogram> unknown_;
  SizeHistogram errorObjects_;
  std::size_t characters_ = 0;  // walked, to size the owner table
  BestFew<LargeRecord, bool (*)(const LargeRecord&, const LargeRecord&)> largest_{top_, Larger};
};

}  // namespace

void TakeInventoryNext(RecordWalker& walker, std::size_t top, DatabaseInventory& result) {
  // Shared because both callbacks use the same tally after this function has returned.
  auto tally = std::make_shared<InventoryTally>(top);
  // Finish reads the plan, so it has to be kept. The walker and result are captured by reference
  // and must outlive the pass.
  walker.WalkNext({.header = true,
                   .keepPlan = true,
                   .each = [tally](const WalkedRecord& record) { tally->Add(record); },
                   .atEnd = [tally, &walker, &result] { result = tally->Finish(walker); }});
}

}  // namespace qel
