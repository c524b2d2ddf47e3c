// qeldb inventory's output. Texts of the file are Windows-1252, turned into UTF-8 here.
#include "inventory_text.h"

#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>

#include "campaign_json.h"
#include "filter_preview.h"
#include "json_documents.h"
#include "windows1252_text.h"

namespace qel::cli {

namespace {

using Json = nlohmann::ordered_json;

// A text of the file on one line of plain output: UTF-8, control characters escaped.
std::string Shown(const std::string& windows1252) {
  return EscapeField(Windows1252ToUtf8(windows1252));
}

// The share is already a percentage and is not multiplied here: 12.34 gives "12.3%". A stream of
// its own keeps fixed and the precision from changing how out prints later numbers.
std::string Percent(double share) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(1) << share << '%';
  return text.str();
}

constexpr int kNameWidth = 30;

// The name takes 30 characters and each cell a space and 11 more, so a row of six cells is 30 + 6
// * 12 = 102 wide. The separate space keeps cells apart even when one outgrows its width.
void Columns(std::ostream& out, const std::string& name, std::initializer_list<std::string> cells) {
  out << std::left << std::setw(kNameWidth) << name << std::right;
  for (const std::string& cell : cells) out << ' ' << std::setw(11) << cell;
  out << '\n';
}

std::string N(std::int64_t value) { return std::to_string(value); }

}  // namespace

// The class and group tables are padded columns for the eye; the largest records and the owners
// are tab-separated, so their texts go through Shown, which escapes the control characters that
// would break a row.
void WriteInventoryText(std::ostream& out, const DatabaseInventory& inv) {
  out << "== Records by class ==\n";
  Columns(out, "class", {"records", "bytes", "share", "smallest", "median", "largest"});
  for (const ClassRow& row : inv.classes) {
    const SizeSpread& s = row.sizes;
    Columns(out, Shown(InventoryRowName(row)),
            {N(s.records), N(s.bytes), Percent(ShareOfFile(s.bytes, inv.fileBytes)), N(s.smallest),
             N(s.median), N(s.largest)});
  }
  out << "Records after the header: " << inv.records << "; bytes: " << inv.fileBytes << '\n';

  out << "\n== Records by group ==\n";
  // The groups are those of the filter pass, so there are none to show once it would refuse the
  // file; the class table above is printed either way.
  if (!inv.filterRefusal.empty()) {
    out << "Left out: the filter pass would refuse the file (" << inv.filterRefusal
        << "); the records were framed as the full parse frames them from there on\n";
  } else {
    Columns(out, "kept", {"records", "bytes"});
    for (const GroupRow& g : inv.groups) Columns(out, "  " + g.name, {N(g.records), N(g.bytes)});
    Columns(out, "dropped by reason", {"records", "bytes"});
    for (const GroupRow& g : inv.reasons) Columns(out, "  " + g.name, {N(g.records), N(g.bytes)});
  }

  out << "\n== Largest records ==\n";
  out << "input_offset\tsize\tclass\twho\n";
  for (const LargeRecord& r : inv.largest)
    out << r.offset << '\t' << r.size << '\t' << Shown(r.tag) << '\t' << Shown(r.who) << '\n';

  out << "\n== Ships per owner ==\n";
  // ShipBandName takes the same index as charactersByShips, so the bands and their names must keep
  // one order.
  for (std::size_t band = 0; band < inv.charactersByShips.size(); ++band)
    out << "Characters owning " << ShipBandName(band) << " ships: " << inv.charactersByShips[band]
        << '\n';
  out << "Ships whose owner id no character has: " << inv.shipsWithoutCharacter << " (of "
      << inv.ownersWithoutCharacter << " owner ids)\n";
  out << "owner_id\tname\tships\tbytes\n";
  for (const ShipOwner& o : inv.topOwners)
    out << o.id << '\t' << Shown(o.name) << '\t' << o.ships << '\t' << o.bytes << '\n';
}

// Gives the same figures as the text output, plus the campaign header and the number of
// characters, with raw values: share is not rounded, and texts are converted but not escaped,
// since the JSON writer does its own escaping.
void WriteInventoryJson(std::ostream& out, const DatabaseInventory& inv,
                        const CampaignFields& campaign) {
  Json doc;
  doc["format"] = kJsonFormat;
  doc["command"] = "inventory";
  doc["campaign"] = CampaignJson(campaign);
  doc["bytes"] = inv.fileBytes;
  doc["records"] = inv.records;
  Json classes = Json::array();
  for (const ClassRow& row : inv.classes) {
    // The index is the numeric value of row.kind, so these names must stand in the order of the
    // InventoryRowKind enumerators. Rows other than kClass get a null class.
    const char* kinds[] = {"header", "class", "error_objects"};
    const SizeSpread& s = row.sizes;
    classes.push_back(
        {{"row", kinds[static_cast<int>(row.kind)]},
         {"class",
          row.kind == InventoryRowKind::kClass ? Json(Windows1252ToUtf8(row.tag)) : Json(nullptr)},
         {"records", s.records},
         {"bytes", s.bytes},
         {"share", ShareOfFile(s.bytes, inv.fileBytes)},
         {"smallest", s.smallest},
         {"median", s.median},
         {"largest", s.largest}});
  }
  doc["classes"] = std::move(classes);
  // Exactly one of groups and groups_left_out is null, so a reader can test either to learn
  // whether the filter pass would refuse the file.
  if (inv.filterRefusal.empty()) {
    Json kept = Json::array();
    for (const GroupRow& g : inv.groups)
      kept.push_back({{"group", g.name}, {"records", g.records}, {"bytes", g.bytes}});
    Json dropped = Json::array();
    for (const GroupRow& g : inv.reasons)
      dropped.push_back({{"reason", g.name}, {"records", g.records}, {"bytes", g.bytes}});
    doc["groups"] = {{"kept", std::move(kept)}, {"dropped", std::move(dropped)}};
    doc["groups_left_out"] = nullptr;
  } else {
    doc["groups"] = nullptr;
    doc["groups_left_out"] = inv.filterRefusal;
  }
  Json largest = Json::array();
  for (const LargeRecord& r : inv.largest)
    largest.push_back({{"input_offset", r.offset},
                       {"size", r.size},
                       {"class", Windows1252ToUtf8(r.tag)},
                       {"who", Windows1252ToUtf8(r.who)}});
  doc["largest"] = std::move(largest);
  Json bands = Json::array();
  // Every band is written, even with 0 characters.
  for (std::size_t band = 0; band < inv.charactersByShips.size(); ++band)
    bands.push_back({{"ships", ShipBandName(band)}, {"characters", inv.charactersByShips[band]}});
  Json top = Json::array();
  for (const ShipOwner& o : inv.topOwners)
    top.push_back({{"owner_id", o.id},
                   {"name", Windows1252ToUtf8(o.name)},
                   {"ships", o.ships},
                   {"bytes", o.bytes}});
  doc["ships_per_owner"] = {{"characters", inv.characters},
                            {"bands", std::move(bands)},
                            {"ships_without_character", inv.shipsWithoutCharacter},
                            {"owner_ids_without_character", inv.ownersWithoutCharacter},
                            {"top", std::move(top)}};
  out << std::setw(2) << doc << '\n';
}

}  // namespace qel::cli
