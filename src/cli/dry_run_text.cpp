// What a dry run prints for reading.
#include "dry_run_text.h"

#include <iomanip>
#include <string>

#include "reason_totals.h"
#include "windows1252_text.h"

namespace qel::cli {

namespace {

// Wide enough for the longest reason, and for the counts of any file the reader can hold.
constexpr int kNameWidth = 27;
constexpr int kRecordsWidth = 9;
constexpr int kBytesWidth = 14;

// The heading uses the same three widths, 27 + 9 + 14 = 50 characters. setw is used up by one
// insertion, so it is repeated for each column; a longer value is not cut but shifts the rest.
void Row(std::ostream& out, const std::string& name, std::int64_t records, std::int64_t bytes) {
  out << std::left << std::setw(kNameWidth) << name << std::right << std::setw(kRecordsWidth)
      << records << std::setw(kBytesWidth) << bytes << '\n';
}

}  // namespace

void WriteDryRunTotals(std::ostream& out, const FilterPreview& preview) {
  out << std::left << std::setw(kNameWidth) << "Dropped by reason" << std::right
      << std::setw(kRecordsWidth) << "records" << std::setw(kBytesWidth) << "bytes" << '\n';
  // A reason that dropped nothing still gets its row, so the table has the same rows for every
  // file.
  for (const DropReason reason : kDropReasons) {
    const ReasonTotal total = TotalFor(preview, reason);
    Row(out, "  " + ReasonKind(reason), total.records, total.bytes);
  }
  Row(out, "Kept", preview.KeptAfterHeader(), preview.keptBytes);
  Row(out, "Dropped", preview.DeductCount(), preview.droppedBytes);
  out << "Objects to deduct from the object count: " << preview.DeductCount() << '\n';
}

void WriteDroppedList(std::ostream& out, const FilterPreview& preview) {
  out << "input_offset\tsize\tclass\treason\twho\n";
  // class and who are texts of the file and are converted before escaping; reason is escaped as it
  // stands.
  for (const DroppedRecord& r : preview.dropped)
    out << r.inputOffset << '\t' << r.size << '\t' << EscapeField(Windows1252ToUtf8(r.recordClass))
        << '\t' << EscapeField(r.reason) << '\t' << EscapeField(Windows1252ToUtf8(r.who)) << '\n';
}

}  // namespace qel::cli
