// The player export file.
#include "player_export.h"

#include <string_view>

#include "decimal_text.h"
#include "measured_pieces.h"
#include "parse_failure.h"
#include "player_columns.h"
#include "player_workbook.h"
#include "utf8_path.h"

namespace qel {

namespace {
// Turns the roster into export bytes and hands them to a commit, as tab-separated text or as a
// finished workbook. The text is made in two steps: RowLength measures each row, then PutRow
// writes it, and the two must agree to the byte. PlayerExportText fills one string of the measured
// size, while ProducePlayerExport sends the same bytes to a sink in pieces.
constexpr std::string_view kHeaderLine =
    "account_name\tcur_prestige\tglicko\tip\tlife_prestige\tnum_accounts\tplayer_name\trace\t"
    "ship1_name\tship1_type\tship2_name\tship2_type\tship3_name\tship3_type\tship_cnt\r\n";
// Counted from the column table, while the header line above is spelled out by hand: a change of
// columns has to be made in both.
constexpr std::size_t kFieldCount = kPlayerColumns.size();
// For fifteen fields that is 14 tabs and CR LF, 16 bytes before any field's own text.
constexpr std::size_t kRowFixedLength = (kFieldCount - 1) + 2;  // the tabs and the line end

// Adds up the widths without building the row. A field added to VisitPlayerFields must be counted
// here too, or the planned length no longer fits what PutRow writes.
std::size_t RowLength(const RosterEntry& entry) {
  std::size_t length = kRowFixedLength + RaceName(entry.race).size();
  for (const std::uint16_t textLength : entry.textLength) length += textLength;
  return length + DecimalWidth(entry.sums.curPrestige) + DecimalWidth(entry.sums.glicko) +
         DecimalWidth(entry.sums.lifePrestige) + DecimalWidth(entry.sums.numAccounts) +
         DecimalWidth(entry.shipCnt);
}

// The fields in the order of the header's columns, a tab after each but the last.
void PutRow(TextCursor& text, const PlayerCollection& roster, const RosterEntry& entry) {
  constexpr std::size_t kLast = kPlayerColumns.size() - 1;
  VisitPlayerFields(
      roster, entry,
      [&](std::size_t column, std::string_view value) {
        text.Put(value);
        if (column != kLast) text.Put('\t');
      },
      [&](std::size_t column, std::int32_t value) {
        text.PutDecimal(value);
        if (column != kLast) text.Put('\t');
      });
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

ExportFormat ExportFormatOf(const std::filesystem::path& path) {
  std::string extension = Utf8Of(path.extension());
  // Only ASCII capitals are lowered, so "players.XLSX" becomes a workbook whatever the locale, and
  // the bytes of other UTF-8 characters stay as they are.
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return extension == ".xlsx" ? ExportFormat::kWorkbook : ExportFormat::kTabSeparated;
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
                       const std::filesystem::path& path, ExportFormat format) {
  RequireRoster(roster, path);
  if (format == ExportFormat::kWorkbook) {
    // The whole workbook is built before the commit is given anything, so a failure in making it
    // leaves the commit unused.
    const std::string bytes = PlayerWorkbookBytes(*roster, Utf8Of(path));
    commit.Commit({OutputFile{path, {bytes}}});
    return;
  }
  OutputLayout layout;
  // One file with one region of exact length, header included: OutputWriter refuses a byte more or
  // a byte less.
  layout.regions = {{PlayerExportLength(*roster)}};
  // May run more than once, since OutputWriter::Verify produces the bytes again to find the first
  // one that differs. It must therefore give the same bytes each time, and the roster, held by
  // reference, must outlive the commit call.
  layout.produce = [&roster](OutputSink& sink) { ProducePlayerExport(*roster, sink); };
  commit.Commit(layout);
}

void WritePlayerExport(OutputFileSystem& fs, const std::shared_ptr<PlayerCollection>& roster,
                       const std::filesystem::path& path, const std::string& inputPath,
                       CommitOptions options, ExportFormat format) {
  // Checked before the commit is prepared, so a missing roster is reported ahead of any trouble
  // with the path.
  RequireRoster(roster, path);
  const auto commit = PreparePlayerExport(fs, path, inputPath, std::move(options));
  WritePlayerExport(*commit, roster, path, format);
}

}  // namespace qel
