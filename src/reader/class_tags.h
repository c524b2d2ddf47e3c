// The class tags the tool knows, and what each pass does with each: one table that the full
// parse's walker and the filter pass's classifier both read.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <utility>

namespace qel {

enum class RecordClass : std::uint8_t {
  kHeader,  // the campaign header: not a record, but the first thing in the file
  kMapDescription,
  kMapHex,
  kCharacter,
  kShip,
  kTensionMatrix,
  kNewsStory,
  kPreparedMissions,
  kUnknown,  // any other tag, or one differing in letter case
};

struct ClassTag {
  RecordClass recordClass;
  std::string_view tag;  // as the frame holds it, without its first byte
  // The full parse: what it counts or decodes. The filter pass: where the record goes.
  std::string_view fullParse;
  std::string_view filterPass;
};

inline constexpr ClassTag kClassTags[] = {
    {RecordClass::kMapDescription, "?AVtMetaMapDesc@@",
     "decoded with the map-hex records after it into the map pane",
     "kept with the campaign records, with the map-hex records it decoded"},
    {RecordClass::kCharacter, "?AVtServCharacter@@",
     "decoded: counted human or AI; humans join the roster",
     "kept with the humans or AIs; an AI below retention 14 is dropped"},
    {RecordClass::kShip, "?AVtShip@@", "counted", "kept only when its owner is a kept character"},
    {RecordClass::kTensionMatrix, "?AVtPoliticalTensionMatrix@@", "stepped over",
     "kept with the campaign records"},
    {RecordClass::kMapHex, "?AVtMetaMapHex@@",
     "read by the map description before it; an error object when met alone",
     "kept with the campaign records"},
    {RecordClass::kNewsStory, "?AVtNewsStory@@", "stepped over", "dropped"},
    {RecordClass::kPreparedMissions, "?AVtPreparedMissions@@", "stepped over", "dropped"},
};
// Any other tag: an error object in the full parse, kept with the other records in the filter
// pass.

namespace class_tags_detail {
// Every known tag compared by its length first, then in one comparison of a fixed width: the
// walk asks this of every record.
template <std::size_t I>
bool IsKnownTag(std::string_view tag) {
  constexpr std::string_view known = kClassTags[I].tag;
  return tag.size() == known.size() && std::memcmp(tag.data(), known.data(), known.size()) == 0;
}
template <std::size_t... I>
RecordClass ClassOfTag(std::string_view tag, std::index_sequence<I...>) {
  RecordClass found = RecordClass::kUnknown;
  static_cast<void>(((IsKnownTag<I>(tag) && (found = kClassTags[I].recordClass, true)) || ...));
  return found;
}
}  // namespace class_tags_detail

// The class of a tag, compared exactly and case-sensitively.
constexpr RecordClass ClassOfTag(std::string_view tag) {
  if (!std::is_constant_evaluated())
    return class_tags_detail::ClassOfTag(tag, std::make_index_sequence<std::size(kClassTags)>());
  for (const ClassTag& known : kClassTags)
    if (known.tag == tag) return known.recordClass;
  return RecordClass::kUnknown;
}

// The tag text of a known class ("" for the header and unknown ones).
constexpr std::string_view TagOfClass(RecordClass recordClass) {
  for (const ClassTag& known : kClassTags)
    if (known.recordClass == recordClass) return known.tag;
  return {};
}

}  // namespace qel
