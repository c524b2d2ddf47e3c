// Previews and the deletion manifest.
#include "filter_preview.h"

#include <algorithm>
#include <charconv>

#include "decimal_text.h"
#include "windows1252_text.h"

namespace qel {

// The result owns its strings and does not depend on the plan's names afterwards. The name is
// copied as the file holds it, neither converted nor escaped.
DroppedRecord DescribeDropped(const PlanEntry& entry, std::int64_t deletedOffset,
                              std::string_view name) {
  DroppedRecord record{deletedOffset,         entry.offset,
                       entry.length,          std::string(TagOfClass(entry.recordClass)),
                       DropReasonText(entry), {}};
  if (entry.reason == DropReason::kOrphanShip)
    record.who = "owner id " + std::to_string(entry.id);
  else
    record.who = std::string(name);
  return record;
}

FilterPreview MakePreview(const FilterPlan& plan, bool listEach) {
  FilterPreview preview;
  // Indexed by the reason's value and sized by kOrphanShip, so that must stay the last reason: a
  // later one would index past the end.
  ReasonTotal byReason[static_cast<std::size_t>(DropReason::kOrphanShip) + 1];
  for (const PlanEntry& e : plan.entries) {
    if (e.Dropped()) {
      ReasonTotal& total = byReason[static_cast<std::size_t>(e.reason)];
      ++total.records;
      total.bytes += e.length;
      ++preview.droppedRecords;
      preview.droppedBytes += e.length;
    } else {
      ++preview.keptRecords;
      preview.keptBytes += e.length;
    }
  }
  // Starts at 1 because 0 is kKept; a reason that dropped nothing gets no entry in the map.
  for (std::size_t reason = 1; reason < std::size(byReason); ++reason)
    if (byReason[reason].records > 0)
      preview.byReason[ReasonKind(static_cast<DropReason>(reason))] = byReason[reason];
  if (listEach) {
    preview.dropped.reserve(static_cast<std::size_t>(preview.droppedRecords));
    // The plan is in input order, but the list follows deleted_objects.sds, where pruned ships
    // come after all other dropped records; ForEachDropped also works out each offset there.
    ForEachDropped(plan, [&](const PlanEntry& e, std::int64_t at, std::string_view name) {
      preview.dropped.push_back(DescribeDropped(e, at, name));
    });
  }
  return preview;
}

std::string EscapeField(const std::string& utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    // Unsigned, so that the bytes of a multi-byte UTF-8 character, 0x80 and up, are not taken for
    // control characters and pass through unchanged.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\0':
        out += "\\0";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        // Byte 0x1F, for example, becomes a backslash, an x and the digits 1F.
        if (byte < 0x20 || byte == 0x7F) {
          out += "\\x";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xF];
        } else {
          out += c;
        }
    }
  }
  return out;
}

namespace {

// A field of the file's own text: most are plain ASCII and go in as they are.
void AppendFileText(std::string& out, std::string_view windows1252) {
  // Bytes 0x20 to 0x7E are the same in Windows-1252 and UTF-8, so such text needs no conversion. A
  // backslash is excluded because it must be doubled; an empty text counts as plain.
  const bool plain = std::all_of(windows1252.begin(), windows1252.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7F && c != '\\';
  });
  if (plain)
    out += windows1252;
  else
    out += EscapeField(Windows1252ToUtf8(windows1252));
}

void AppendNumbers(std::string& out, std::int64_t deletedOffset, std::int64_t inputOffset,
                   std::int64_t size) {
  AppendDecimal(out, deletedOffset);
  out += '\t';
  AppendDecimal(out, inputOffset);
  out += '\t';
  AppendDecimal(out, size);
  out += '\t';
}
}  // namespace

// The fields must keep the order of kManifestHeader. AppendNumbers ends with a tab, so the class
// tag follows it directly.
void AppendManifestLine(std::string& out, const PlanEntry& e, std::int64_t deletedOffset,
                        std::string_view name) {
  AppendNumbers(out, deletedOffset, e.offset, e.length);
  AppendFileText(out, TagOfClass(e.recordClass));
  out += '\t';
  AppendDropReason(out, e);  // plain ASCII
  out += '\t';
  // A pruned ship has no name in the plan, so its owner id fills the last field. For a dropped
  // record without a name the field stays empty, but its tab is already written and the line keeps
  // its six columns.
  if (e.reason == DropReason::kOrphanShip) {
    out += "owner id ";
    AppendDecimal(out, e.id);
  } else {
    AppendFileText(out, name);
  }
  out += '\n';
}

}  // namespace qel
