// The player export file.
#include "player_export.h"

#include <string_view>

#include "decimal_text.h"
#include "measured_pieces.h"
#include "parse_failure.h"
#include "utf8_path.h"

namespace qel {

namespace {
constexpr std::string_view kHeaderLine =
    "account_name\tcur_prestige\tglicko\tip\tlife_prestige\tnum_accounts\tplayer_name\trace\t"
    "ship1_name\tship1_type\tship2_name\tship2_type\tship3_name\tship3_type\tship_cnt\r\n";
constexpr std::size_t kFieldCount = 15;
constexpr std::size_t kRowFixedLength = (kFieldCount - 1) + 2;  // the tabs and the line end

std::size_t RowLength(const RosterEntry& entry) {
  std::size_t length = kRowFixedLength + RaceName(entry.race).size();
  for (const std::uint16_t textLength : entry.textLength) length += textLength;
  return length + DecimalWidth(entry.sums.curPrestige) + DecimalWidth(entry.sums.glicko) +
         DecimalWidth(entry.sums.lifePrestige) + DecimalWidth(entry.sums.numAccounts) +
         DecimalWidth(entry.shipCnt);
}

// The fields in the order of the header's columns.
void PutRow(TextCursor& text, const PlayerCollection& roster, const RosterEntry& entry) {
  const auto field = [&](std::string_view value) {
    text.Put(value);
    text.Put('\t');
  };
  const auto number = [&](std::int32_t value) {
    text.PutDecimal(value);
    text.Put('\t');
  };
  field(roster.Text(entry, kAccountNameText));
  number(entry.sums.curPrestige);
  number(entry.sums.glicko);
  field(roster.Text(entry, kIPText));
  number(entry.sums.lifePrestige);
  number(entry.sums.numAccounts);
  field(roster.Text(entry, kPlayerNameText));
  field(RaceName(entry.race));
  field(roster.Text(entry, kShip1NameText));
  field(roster.Text(entry, kShip1TypeText));
  field(roster.Text(entry, kShip2NameText));
  field(roster.Text(entry, kShip2TypeText));
  field(roster.Text(entry, kShip3NameText));
  field(roster.Text(entry, kShip3TypeText));
  text.PutDecimal(entry.shipCnt);
  text.Put("\r\n");
}
}  // namespace

std::int64_t PlayerExportLength(const PlayerCollection& roster) {
  std::size_t length = kHeaderLine.size();
  for (const RosterEntry& entry : roster.Entries()) length += RowLength(entry);
  return static_cast<std::int64_t>(length);
}

void ProducePlayerExport(const PlayerCollection& roster, OutputSink& sink) {
  sink.Append(0, 0, kHeaderLine);
  InMeasuredPieces(
      roster.Entries(), RowLength,
      [&](TextCursor& text, const RosterEntry& entry) { PutRow(text, roster, entry); },
      [&](std::string_view piece) { sink.Append(0, 0, piece); });
}

std::string PlayerExportText(const PlayerCollection& roster) {
  std::size_t length = kHeaderLine.size();
  for (const RosterEntry& entry : roster.Entries()) length += RowLength(entry);
  std::string bytes(length, '\0');  // one allocation, of the file's exact size
  TextCursor text(bytes);
  text.Put(kHeaderLine);
  for (const RosterEntry& entry : roster.Entries()) PutRow(text, roster, entry);
  text.Finish();
  return bytes;
}

namespace {
void RequireRoster(const std::shared_ptr<PlayerCollection>& roster,
                   const std::filesystem::path& path) {
  if (!roster)
    throw ParseFailure(Utf8Of(path), std::nullopt, "No players to export: run a full parse first.");
}
}  // namespace

std::unique_ptr<OutputCommit> PreparePlayerExport(OutputFileSystem& fs,
                                                  const std::filesystem::path& path,
                                                  const std::string& inputPath,
                                                  CommitOptions options) {
  return std::make_unique<OutputCommit>(fs, FolderOf(path), std::vector{path}, inputPath,
                                        std::move(options));
}

void WritePlayerExport(OutputCommit& commit, const std::shared_ptr<PlayerCollection>& roster,
                       const std::filesystem::path& path) {
  RequireRoster(roster, path);
  OutputLayout layout;
  layout.regions = {{PlayerExportLength(*roster)}};
  layout.produce = [&roster](OutputSink& sink) { ProducePlayerExport(*roster, sink); };
  commit.Commit(layout);
}

void WritePlayerExport(OutputFileSystem& fs, const std::shared_ptr<PlayerCollection>& roster,
                       const std::filesystem::path& path, const std::string& inputPath,
                       CommitOptions options) {
  RequireRoster(roster, path);
  const auto commit = PreparePlayerExport(fs, path, inputPath, std::move(options));
  WritePlayerExport(*commit, roster, path);
}

}  // namespace qel
