// Previews and the deletion manifest.
#include "filter_preview.h"

#include "windows1252_text.h"

namespace qel {

FilterPreview MakePreview(const FilterPlan& plan, const ByteSource& input) {
  FilterPreview preview;
  for (const PlanEntry& e : plan.entries) {
    if (e.Dropped()) continue;
    ++preview.keptRecords;
    preview.keptBytes += e.length;
  }
  std::int64_t at = 0;
  std::string scratch;
  for (const PlanEntry* e : plan.DeletedOrder()) {
    DroppedRecord record{
        at, e->offset, e->length, std::string(TagOfClass(e->recordClass)), DropReasonText(*e), {}};
    if (e->reason == DropReason::kOrphanShip)
      record.who = "owner id " + std::to_string(e->id);
    else if (e->nameAt > 0)
      record.who = std::string(input.Text(e->offset + e->nameAt, e->nameLength, scratch));
    ReasonTotal& total = preview.byReason[ReasonKind(e->reason)];
    ++total.records;
    total.bytes += e->length;
    preview.droppedBytes += e->length;
    at += e->length;
    preview.dropped.push_back(std::move(record));
  }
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

std::string ManifestText(const FilterPreview& preview) {
  std::string text = "deleted_offset\tinput_offset\tsize\tclass\treason\twho\n";
  for (const DroppedRecord& r : preview.dropped) {
    text += std::to_string(r.deletedOffset) + '\t' + std::to_string(r.inputOffset) + '\t' +
            std::to_string(r.size) + '\t' + EscapeField(Windows1252ToUtf8(r.recordClass)) + '\t' +
            EscapeField(r.reason) + '\t' + EscapeField(Windows1252ToUtf8(r.who)) + '\n';
  }
  return text;
}

}  // namespace qel
