// Previews and the deletion manifest.
#include "filter_preview.h"

#include "windows1252_text.h"

namespace qel {

DroppedRecord DescribeDropped(const FilterPlan& plan, const PlanEntry& entry,
                              std::int64_t deletedOffset) {
  DroppedRecord record{deletedOffset,         entry.offset,
                       entry.length,          std::string(TagOfClass(entry.recordClass)),
                       DropReasonText(entry), {}};
  if (entry.reason == DropReason::kOrphanShip)
    record.who = "owner id " + std::to_string(entry.id);
  else
    record.who = std::string(plan.NameOf(entry));
  return record;
}

FilterPreview MakePreview(const FilterPlan& plan, bool listEach) {
  FilterPreview preview;
  for (const PlanEntry& e : plan.entries) {
    if (e.Dropped()) continue;
    ++preview.keptRecords;
    preview.keptBytes += e.length;
  }
  ForEachDropped(plan, [&](const PlanEntry& e, std::int64_t at) {
    ReasonTotal& total = preview.byReason[ReasonKind(e.reason)];
    ++total.records;
    total.bytes += e.length;
    ++preview.droppedRecords;
    preview.droppedBytes += e.length;
    if (listEach) preview.dropped.push_back(DescribeDropped(plan, e, at));
  });
  return preview;
}

std::string EscapeField(const std::string& utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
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

std::string ManifestLine(const DroppedRecord& r) {
  return std::to_string(r.deletedOffset) + '\t' + std::to_string(r.inputOffset) + '\t' +
         std::to_string(r.size) + '\t' + EscapeField(Windows1252ToUtf8(r.recordClass)) + '\t' +
         EscapeField(r.reason) + '\t' + EscapeField(Windows1252ToUtf8(r.who)) + '\n';
}

std::string ManifestText(const FilterPreview& preview) {
  std::string text = kManifestHeader;
  for (const DroppedRecord& r : preview.dropped) text += ManifestLine(r);
  return text;
}

}  // namespace qel
