// qeldb's JSON documents. Every text from the file is Windows-1252 and turned into UTF-8 here.
#include "json_documents.h"

#include <iomanip>
#include <nlohmann/json.hpp>

#include "campaign_json.h"
#include "reason_totals.h"
#include "retention_text.h"
#include "windows1252_text.h"

namespace qel::cli {

namespace {

using Json = nlohmann::ordered_json;

// Starts both documents of this file with the same three keys; ordered_json keeps them first,
// ahead of what the caller adds.
Json Document(const char* command, const QeldbCleaner& parser) {
  Json doc;
  doc["format"] = kJsonFormat;
  doc["command"] = command;
  doc["campaign"] = CampaignJson(parser.CampaignHeaderFields());
  return doc;
}

// The fields under the names of the player export's columns.
Json PlayerJson(const CCharacter& p) {
  return {
      {"account_name", Windows1252ToUtf8(p.AccountName())},
      {"cur_prestige", p.CurPrestige()},
      {"glicko", p.Glicko()},
      {"ip", Windows1252ToUtf8(p.IP())},
      {"life_prestige", p.LifePrestige()},
      {"num_accounts", p.NumAccounts()},
      {"player_name", Windows1252ToUtf8(p.PlayerName())},
      {"race", Windows1252ToUtf8(p.Race())},
      {"ship1_name", Windows1252ToUtf8(p.Ship1Name())},
      {"ship1_type", Windows1252ToUtf8(p.Ship1Type())},
      {"ship2_name", Windows1252ToUtf8(p.Ship2Name())},
      {"ship2_type", Windows1252ToUtf8(p.Ship2Type())},
      {"ship3_name", Windows1252ToUtf8(p.Ship3Name())},
      {"ship3_type", Windows1252ToUtf8(p.Ship3Type())},
      {"ship_cnt", p.ShipCnt()},
  };
}

// Each retention value gets one entry with its number of AI characters; the number dropped is
// worked out from the same counts, so the two rest on one source.
Json RetentionJson(const RetentionCounts& counts) {
  Json byValue = Json::array();
  for (const auto& [value, characters] : counts)
    byValue.push_back({{"retention", value}, {"ai_characters", characters}});
  return {{"by_value", std::move(byValue)},
          {"drop_below", kRetentionKept},
          {"dropped_by_filter_pass", DroppedByRetention(counts)}};
}

Json Total(std::int64_t records, std::int64_t bytes) {
  return {{"records", records}, {"bytes", bytes}};
}

// setw(2) makes the library indent by two per level. It throws on a string that is not valid
// UTF-8, which is why the texts of the file are converted first.
void Write(std::ostream& out, const Json& doc) { out << std::setw(2) << doc << '\n'; }

}  // namespace

void WriteReportJson(std::ostream& out, const QeldbCleaner& parser) {
  Json doc = Document("report", parser);
  const FullParseCounts counts = parser.Counts();
  doc["counts"] = {{"characters", counts.characters},
                   {"ai_characters", counts.aiCharacters},
                   {"ships", counts.ships},
                   {"error_objects", counts.errorObjects}};
  // Without array() an empty roster would come out as null instead of [].
  Json players = Json::array();
  const PlayerCollection& roster = *parser.GetPlayerCollection();
  // Items are numbered from 1, so with a Count of 3 this reads Item(1), Item(2) and Item(3).
  for (std::int64_t i = 1; i <= roster.Count(); ++i) players.push_back(PlayerJson(roster.Item(i)));
  doc["players"] = std::move(players);
  doc["retention"] = RetentionJson(parser.AIRetentionCounts());
  Write(out, doc);
}

// Reads what the finished pass left in the parser, so it must come after the run. statistics and
// ships_pruned come from the plan, the totals and the dropped records from the preview.
void WriteFilterJson(std::ostream& out, const QeldbCleaner& parser) {
  Json doc = Document("filter", parser);
  const FilterPlan& plan = parser.Plan();
  const FilterPreview& preview = parser.Preview();
  doc["dry_run"] = parser.DryRun();
  // The key exists only for a dry run, and its value is false or one of two strings, so a reader
  // must not expect a plain boolean.
  if (parser.DryRun()) {
    const Pending pending = parser.Outlook().pending;
    if (pending == Pending::kNone)
      doc["commit_pending"] = false;
    else
      doc["commit_pending"] = pending == Pending::kComplete ? "complete" : "undo";
  }
  const auto counts = plan.CountsBeforePruning();
  const auto count = [&](OutputGroup group) { return counts[static_cast<std::size_t>(group)]; };
  doc["statistics"] = {
      {"campaign_objects", count(OutputGroup::kCampaign)},
      {"human_characters", count(OutputGroup::kHuman)},
      {"ai_characters", count(OutputGroup::kAI)},
      {"ships", count(OutputGroup::kShip)},
      {"other", count(OutputGroup::kOther)},
      {"removed", plan.droppedBeforePruning},
  };
  doc["ships_pruned"] = plan.shipsPruned;
  doc["kept"] = Total(preview.KeptAfterHeader(), preview.keptBytes);
  doc["dropped"] = Total(preview.DeductCount(), preview.droppedBytes);
  doc["objects_to_deduct"] = preview.DeductCount();
  Json byReason;
  // Every reason gets a key, even with 0 records; the first one also turns byReason from null into
  // an object.
  for (const DropReason reason : kDropReasons) {
    const ReasonTotal total = TotalFor(preview, reason);
    byReason[ReasonKind(reason)] = Total(total.records, total.bytes);
  }
  doc["by_reason"] = std::move(byReason);
  Json dropped = Json::array();
  // The list holds what preview.dropped collected; the filter command asks for that with
  // SetListDropped before the run when --json is given.
  for (const DroppedRecord& r : preview.dropped)
    dropped.push_back({{"deleted_offset", r.deletedOffset},
                       {"input_offset", r.inputOffset},
                       {"size", r.size},
                       {"class", Windows1252ToUtf8(r.recordClass)},
                       {"reason", r.reason},
                       {"who", Windows1252ToUtf8(r.who)}});
  doc["dropped_records"] = std::move(dropped);
  Write(out, doc);
}

}  // namespace qel::cli
