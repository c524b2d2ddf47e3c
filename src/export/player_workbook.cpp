// The player workbook, made with libxlsxwriter.
#include "player_workbook.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <fstream>
#include <memory>

#include "decimal_text.h"
#include "output_failure.h"
#include "player_columns.h"
#include "scratch_folder.h"
#include "utf8_path.h"
#include "windows1252_text.h"

#if QEL_HAVE_XLSXWRITER
#include <xlsxwriter.h>

namespace qel {

namespace {

// The creation time the library would otherwise take from the clock: a fixed one, so that the
// same roster gives the same bytes (1980-01-01, the time the library gives every member of the
// archive).
constexpr time_t kCreated = 315532800;

struct WorkbookCloser {
  void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};
using Workbook = std::unique_ptr<lxw_workbook, WorkbookCloser>;

class WorkbookFailure {
 public:
  explicit WorkbookFailure(const std::string& shownName) : shownName_(shownName) {}
  void Check(lxw_error error) const {
    if (error != LXW_NO_ERROR)
      throw OutputFailure(shownName_,
                          std::string("cannot make the workbook: ") + lxw_strerror(error));
  }

 private:
  const std::string& shownName_;
};

// A reader takes "_xHHHH_" for the character of that number: such a text's underscore is
// written as its own escape, and NUL, which XML cannot hold, as its escape too (the library
// escapes the other control characters itself).
void AppendCellText(std::string& cell, std::string_view bytes) {
  const auto isHex = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
  };
  const std::size_t start = cell.size();
  AppendWindows1252AsUtf8(cell, bytes);
  if (cell.find('\0', start) == std::string::npos && cell.find("_x", start) == std::string::npos)
    return;
  std::string plain = cell.substr(start);
  cell.resize(start);
  for (std::size_t i = 0; i < plain.size(); ++i) {
    if (plain[i] == '\0') {
      cell += "_x0000_";
    } else if (plain[i] == '_' && i + 6 < plain.size() && plain[i + 1] == 'x' &&
               std::all_of(&plain[i + 2], &plain[i + 6], isHex) && plain[i + 6] == '_') {
      cell += "_x005F_";
    } else {
      cell += plain[i];
    }
  }
}

// Column widths in characters: the longest field of each column (a Windows-1252 byte is one
// character), the header's included, with room for the filter's button beside the header.
std::array<double, kPlayerColumns.size()> ColumnWidths(const PlayerCollection& roster) {
  std::array<std::size_t, kPlayerColumns.size()> longest{};
  for (std::size_t column = 0; column < kPlayerColumns.size(); ++column)
    longest[column] = kPlayerColumns[column].size() + 3;
  for (const RosterEntry& entry : roster.Entries())
    VisitPlayerFields(
        roster, entry,
        [&](std::size_t column, std::string_view text) {
          longest[column] = std::max(longest[column], text.size());
        },
        [&](std::size_t column, std::int32_t value) {
          longest[column] = std::max(longest[column], DecimalWidth(value));
        });
  std::array<double, kPlayerColumns.size()> widths{};
  for (std::size_t column = 0; column < widths.size(); ++column)
    widths[column] = static_cast<double>(std::min<std::size_t>(longest[column] + 1, 255));
  return widths;
}

void FillSheet(lxw_workbook* workbook, const PlayerCollection& roster,
               const WorkbookFailure& failure) {
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Players");
  lxw_format* bold = workbook_add_format(workbook);
  if (!sheet || !bold) throw std::bad_alloc();
  format_set_bold(bold);
  const auto widths = ColumnWidths(roster);
  for (lxw_col_t column = 0; column < widths.size(); ++column)
    failure.Check(worksheet_set_column(sheet, column, column, widths[column], nullptr));
  const auto lastRow = static_cast<lxw_row_t>(roster.Count());
  const auto lastColumn = static_cast<lxw_col_t>(kPlayerColumns.size() - 1);
  failure.Check(worksheet_autofilter(sheet, 0, 0, lastRow, lastColumn));
  worksheet_freeze_panes(sheet, 1, 0);
  for (lxw_col_t column = 0; column <= lastColumn; ++column)
    failure.Check(worksheet_write_string(sheet, 0, column,
                                         std::string(kPlayerColumns[column]).c_str(), bold));
  std::string cell;
  lxw_row_t row = 0;
  for (const RosterEntry& entry : roster.Entries()) {
    ++row;
    VisitPlayerFields(
        roster, entry,
        [&](std::size_t column, std::string_view text) {
          // An empty text is an empty cell, as it is an empty field between two tabs.
          if (text.empty()) return;
          cell.clear();
          AppendCellText(cell, text);
          failure.Check(worksheet_write_string(sheet, row, static_cast<lxw_col_t>(column),
                                               cell.c_str(), nullptr));
        },
        [&](std::size_t column, std::int32_t value) {
          failure.Check(worksheet_write_number(sheet, row, static_cast<lxw_col_t>(column),
                                               static_cast<double>(value), nullptr));
        });
  }
}

std::string ReadBack(const std::string& path, const std::string& shownName) {
  std::ifstream in(PathOf(path), std::ios::binary | std::ios::ate);
  std::string bytes;
  if (in) {
    bytes.resize(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  if (!in) throw OutputFailure(shownName, "cannot read the workbook back from " + path, EIO);
  return bytes;
}

}  // namespace

std::string PlayerWorkbookBytes(const PlayerCollection& roster, const std::string& shownName) {
  if (roster.Count() > kWorkbookRosterMax)
    throw OutputFailure(shownName, "the roster holds " + std::to_string(roster.Count()) +
                                       " players; a workbook's sheet holds at most " +
                                       std::to_string(kWorkbookRosterMax));
  ScratchFolder scratch;
  if (const int error = scratch.Make())
    throw OutputFailure(scratch.Parent(), "cannot make a private folder for the workbook", error);
  const std::string path = scratch.Path() + "/players.xlsx";
  const WorkbookFailure failure(shownName);
  {
    // Rows go to the scratch folder as they are written, so a large roster is never held whole
    // a second time.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(scratch.Path().c_str());
    Workbook workbook(workbook_new_opt(path.c_str(), &options));
    if (!workbook)
      throw OutputFailure(shownName, "cannot make the workbook in " + scratch.Path(), ENOMEM);
    lxw_doc_properties properties{};
    properties.created = kCreated;
    failure.Check(workbook_set_properties(workbook.get(), &properties));
    FillSheet(workbook.get(), roster, failure);
    failure.Check(workbook_close(workbook.release()));
  }
  return ReadBack(path, shownName);
}

}  // namespace qel

#else

namespace qel {

// A Windows build made without the library.
std::string PlayerWorkbookBytes(const PlayerCollection&, const std::string& shownName) {
  throw OutputFailure(shownName, "this build cannot write workbooks (built without libxlsxwriter)");
}

}  // namespace qel

#endif
