// qeldb diff's output. Texts of the file are Windows-1252, turned into UTF-8 here.
#include "diff_text.h"

#include <iomanip>
#include <nlohmann/json.hpp>

#include "campaign_json.h"
#include "filter_preview.h"
#include "json_documents.h"
#include "windows1252_text.h"

namespace qel::cli {

namespace {

using Json = nlohmann::ordered_json;

// The labels serve both the text tables and the JSON "file" values, so the two outputs name a side
// alike.
const char* FileName(DiffFile file) {
  switch (file) {
    case DiffFile::kOld:
      return "OLD";
    case DiffFile::kNew:
      return "NEW";
    case DiffFile::kDeleted:
      return "DELETED";
  }
  return "";
}

std::string ClassName(RecordClass recordClass) {
  if (recordClass == RecordClass::kUnknown) return "(other tags)";
  return std::string(TagOfClass(recordClass));
}

// The header fields that differ, each old value and new, as JSON values.
struct FieldChange {
  std::string field;
  // after is JSON null when the new header has no such key.
  Json before, after;
};
// Both headers go through CampaignJson first, so fields are paired by JSON key and compared as
// JSON values, with no list of fields kept here. The changes come in the order of OLD's keys.
std::vector<FieldChange> HeaderChanges(const PrintedFile& old, const PrintedFile& neu) {
  const Json a = CampaignJson(old.campaign), b = CampaignJson(neu.campaign);
  std::vector<FieldChange> changes;
  if (!a.is_object() || !b.is_object()) return changes;
  for (const auto& [key, value] : a.items()) {
    const auto other = b.find(key);
    if (other == b.end() || *other != value)
      changes.push_back({key, value, other == b.end() ? Json() : *other});
  }
  return changes;
}

// How a file was framed, when not as the filter pass frames it to its end; "" otherwise.
std::string FramingNote(const PrintedFile& file) {
  std::string note;
  if (!file.filterRefusal.empty())
    note = "the filter pass would refuse it (" + file.filterRefusal +
           "); framed as the full parse frames it from there on";
  // Both notes can apply to one file, so the second is joined with "; " only if the first is
  // there. A walk that stopped at byte 4096 with no refusal gives "compared up to byte 4096, where
  // its walk stopped".
  if (file.stoppedShort)
    note += std::string(note.empty() ? "" : "; ") + "compared up to byte " +
            std::to_string(file.framedBytes) + ", where its walk stopped";
  return note;
}

const char* KindName(AccountChangeKind kind) {
  switch (kind) {
    case AccountChangeKind::kAdded:
      return "added";
    case AccountChangeKind::kRemoved:
      return "removed";
    case AccountChangeKind::kChanged:
      return "changed";
  }
  return "";
}

// The minus sign comes from to_string, so only a positive value needs a sign added: 5 gives "+5",
// -3 gives "-3" and 0 gives "0".
std::string Signed(std::int64_t value) { return (value > 0 ? "+" : "") + std::to_string(value); }

// A braced list of pairs that each start with a string becomes a JSON object, not an array; the
// other helpers here rely on the same rule.
Json TotalJson(const SideTotal& t) { return {{"records", t.records}, {"bytes", t.bytes}}; }

Json FiguresJson(const AccountFigures& f) {
  return {{"cur_prestige", f.curPrestige},
          {"life_prestige", f.lifePrestige},
          {"glicko", f.glicko},
          {"ship_cnt", f.shipCount}};
}

Json RecordJson(const DiffedRecord& r) {
  return {{"file", FileName(r.file)},
          {"offset", r.offset},
          {"size", r.size},
          {"class", ClassName(r.recordClass)}};
}

Json FileJson(const std::string& operand, const PrintedFile& file) {
  const std::string note = FramingNote(file);
  return {{"file", operand},
          {"records", file.prints.size()},
          {"framed_bytes", file.framedBytes},
          {"framing_note", note.empty() ? Json() : Json(note)}};
}

// A null deleted means no proof was asked for: the text then has no proof section and the JSON has
// null for it.
bool ProofChecked(const DiffReport& r) { return r.deleted != nullptr; }
// A file not framed to its end cannot show that nothing is missing.
bool FramedWhole(const DiffReport& r) {
  // The null test guards the dereference, and a DELETED that was not given does not count against
  // the result.
  return !r.old.stoppedShort && !r.neu.stoppedShort && !(r.deleted && r.deleted->stoppedShort);
}

}  // namespace

// False both when the proof failed and when it was not asked for; ProofChecked tells the two
// apart. Matching records are not enough: a file whose walk stopped early also makes it false.
bool ProofHolds(const DiffReport& r) {
  return ProofChecked(r) && r.records.proof.Holds() && FramedWhole(r);
}

void WriteDiffText(std::ostream& out, const DiffReport& r) {
  // The first pair is spelled out because it fixes the element type for the braced ones after it.
  for (const auto& [label, file] :
       {std::pair{"OLD", &r.old}, {"NEW", &r.neu}, {"DELETED", r.deleted}}) {
    if (!file) continue;
    const std::string note = FramingNote(*file);
    if (!note.empty()) out << label << ": " << note << '\n';
  }
  out << "== Campaign header ==\n";
  const auto changes = HeaderChanges(r.old, r.neu);
  if (changes.empty()) out << "No field differs\n";
  // dump() keeps the quotes around strings, so a text reading null differs from a missing value's
  // bare null.
  for (const FieldChange& c : changes)
    out << c.field << ": " << c.before.dump() << " -> " << c.after.dump() << '\n';

  out << "\n== Records by class ==\n";
  out << std::left << std::setw(30) << "class" << std::right;
  for (const char* h : {"only OLD", "bytes", "only NEW", "bytes", "both", "bytes"})
    out << ' ' << std::setw(11) << h;
  out << '\n';
  // byClass is indexed by the numeric value of RecordClass, so the index cast back gives the row's
  // name.
  for (std::size_t c = 0; c < r.records.byClass.size(); ++c) {
    const ClassDiff& row = r.records.byClass[c];
    if (row.onlyOld.records + row.onlyNew.records + row.both.records == 0) continue;
    out << std::left << std::setw(30) << ClassName(static_cast<RecordClass>(c)) << std::right;
    for (const SideTotal* t : {&row.onlyOld, &row.onlyNew, &row.both})
      out << ' ' << std::setw(11) << t->records << ' ' << std::setw(11) << t->bytes;
    out << '\n';
  }

  const RosterDiff& roster = r.roster;
  out << "\n== Roster ==\n"
      << "Accounts added: " << roster.added << "\nAccounts removed: " << roster.removed
      << "\nAccounts in both: " << roster.inBoth << ", changed: " << roster.changed << '\n'
      << "Change over the accounts in both: prestige " << Signed(roster.changeInBoth.curPrestige)
      << ", lifetime prestige " << Signed(roster.changeInBoth.lifePrestige) << ", Glicko "
      << Signed(roster.changeInBoth.glicko) << ", ships " << Signed(roster.changeInBoth.shipCount)
      << '\n';
  if (r.listed) {
    out << "account\tchange\tprestige\tlifetime_prestige\tglicko\tships\n";
    for (const AccountChange& a : roster.accounts) {
      const bool change = a.kind == AccountChangeKind::kChanged;
      // A changed account's figures are differences and carry a sign, while those of an added or
      // removed one are plain: 120 prints as "+120" or as "120".
      const auto shown = [&](std::int64_t v) { return change ? Signed(v) : std::to_string(v); };
      // The name is converted first and escaped last, so that a tab or line break in it cannot
      // split the row.
      out << EscapeField(Windows1252ToUtf8(a.account)) << '\t' << KindName(a.kind) << '\t'
          << shown(a.figures.curPrestige) << '\t' << shown(a.figures.lifePrestige) << '\t'
          << shown(a.figures.glicko) << '\t' << shown(a.figures.shipCount) << '\n';
    }
  }

  if (r.listed) {
    out << "\n== Records only in one ==\nfile\toffset\tsize\tclass\twho\n";
    // who runs parallel to onlyInOne, entry i of one belonging to entry i of the other, so neither
    // may be sorted or filtered alone.
    for (std::size_t i = 0; i < r.records.onlyInOne.size(); ++i) {
      const DiffedRecord& d = r.records.onlyInOne[i];
      out << FileName(d.file) << '\t' << d.offset << '\t' << d.size << '\t'
          << ClassName(d.recordClass) << '\t' << EscapeField(Windows1252ToUtf8(r.who[i])) << '\n';
    }
  }

  if (ProofChecked(r)) {
    out << "\n== Proof ==\n";
    const ProofOutcome& proof = r.records.proof;
    if (ProofHolds(r)) {
      out << kProofHolds << " (records matched by XXH3-128 and length: up to a hash collision)\n";
    } else {
      if (!proof.headersEqual) out << "The header bytes of NEW differ from OLD's\n";
      if (!FramedWhole(r)) out << "Not every file could be walked to its end\n";
      if (proof.breaking > 0) {
        out << proof.breaking << " records break it; the first " << proof.firstBreaking.size()
            << ":\nfile\toffset\tsize\tclass\tproblem\n";
        // The problem follows from the side: a record of OLD is missing from the other files,
        // while one of NEW or DELETED is there too often.
        for (const DiffedRecord& b : proof.firstBreaking)
          out << FileName(b.file) << '\t' << b.offset << '\t' << b.size << '\t'
              << ClassName(b.recordClass) << '\t'
              << (b.file == DiffFile::kOld ? "in neither NEW nor DELETED"
                                           : "more often than in OLD")
              << '\n';
      }
    }
  }
}

// Builds the whole document before writing it. Sections not asked for are set to null instead of
// being left out, so the top-level keys are the same for every run.
void WriteDiffJson(std::ostream& out, const DiffReport& r) {
  Json doc;
  doc["format"] = kJsonFormat;
  doc["command"] = "diff";
  doc["matched_by"] = "XXH3-128 of the record's bytes, and its length";
  doc["old"] = FileJson(r.old.name, r.old);
  doc["new"] = FileJson(r.neu.name, r.neu);
  doc["deleted"] = r.deleted ? FileJson(r.deleted->name, *r.deleted) : Json();
  Json header = Json::array();
  for (const FieldChange& c : HeaderChanges(r.old, r.neu))
    header.push_back({{"field", c.field}, {"old", c.before}, {"new", c.after}});
  doc["header_changes"] = std::move(header);
  Json classes = Json::array();
  for (std::size_t c = 0; c < r.records.byClass.size(); ++c) {
    const ClassDiff& row = r.records.byClass[c];
    if (row.onlyOld.records + row.onlyNew.records + row.both.records == 0) continue;
    classes.push_back({{"class", ClassName(static_cast<RecordClass>(c))},
                       {"only_old", TotalJson(row.onlyOld)},
                       {"only_new", TotalJson(row.onlyNew)},
                       {"both", TotalJson(row.both)}});
  }
  doc["classes"] = std::move(classes);
  const RosterDiff& roster = r.roster;
  Json accounts = Json::array();
  for (const AccountChange& a : roster.accounts) {
    // The JSON writer throws on a string that is not valid UTF-8, so the file's Windows-1252 bytes
    // have to be converted first.
    Json account = {{"account", Windows1252ToUtf8(a.account)}, {"change", KindName(a.kind)}};
    account.update(FiguresJson(a.figures));
    accounts.push_back(std::move(account));
  }
  doc["roster"] = {{"added", roster.added},
                   {"removed", roster.removed},
                   {"in_both", roster.inBoth},
                   {"changed", roster.changed},
                   {"change_in_both", FiguresJson(roster.changeInBoth)},
                   {"accounts", r.listed ? std::move(accounts) : Json()}};
  Json only = Json::array();
  for (std::size_t i = 0; i < r.records.onlyInOne.size(); ++i) {
    Json record = RecordJson(r.records.onlyInOne[i]);
    record["who"] = Windows1252ToUtf8(r.who[i]);
    only.push_back(std::move(record));
  }
  // null means that the list was not asked for; an empty array means that no record stands in one
  // file alone.
  doc["records_only_in_one"] = r.listed ? std::move(only) : Json();
  if (ProofChecked(r)) {
    const ProofOutcome& proof = r.records.proof;
    Json breaking = Json::array();
    for (const DiffedRecord& b : proof.firstBreaking) breaking.push_back(RecordJson(b));
    // holds can be false with breaking at 0, as when a walk stopped early; framed_whole then shows
    // it.
    doc["proof"] = {{"holds", ProofHolds(r)},
                    {"headers_equal", proof.headersEqual},
                    {"framed_whole", FramedWhole(r)},
                    {"breaking", proof.breaking},
                    {"first_breaking", std::move(breaking)}};
  } else {
    doc["proof"] = nullptr;
  }
  // For a JSON value setw sets the indent per level, not a column width.
  out << std::setw(2) << doc << '\n';
}

}  // namespace qel::cli
