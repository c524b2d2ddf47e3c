// The class tags the tool knows, and what each pass does with each: one table that the full
// parse's walker and the filter pass's classifier both read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "object_kind.h"

namespace qel {

// In the order the tag lookup tries them: most records are ships, then characters.
enum class RecordClass : std::uint8_t {
  kHeader,  // the campaign header: not a record, but the first thing in the file
  kShip,
  kCharacter,
  kMapDescription,
  kMapHex,
  kTensionMatrix,
  kNewsStory,
  kPreparedMissions,
  kUnknown,  // any other tag, or one differing in letter case; the last class
};

// What the full parse's walker does with a record; a step that yields does so after the record.
enum class WalkStep : std::uint8_t {
  kDecodeMap,        // decoded with the map-hex records after it into the map pane
  kDecodeCharacter,  // decoded: counted human or AI, humans join the roster; yields
  kCountShip,        // counted and stepped over
  kStepOver,         // stepped over
  kStepOverYield,    // stepped over; yields
  kErrorObject,      // counted an error object and stepped over
};

// What the filter pass's classifier does with a record; where it goes follows from its kind.
enum class FilterStep : std::uint8_t {
  kDecodeMap,        // decoded, its image taking in the map-hex records it read
  kDecodeCharacter,  // decoded: human or AI, an AI below retention 14 dropped; yields
  kKeep,             // stepped over and kept
  kKeepYield,        // stepped over and kept; yields
  kDrop,             // stepped over and dropped
};

// A class's row. A decoder that fails makes the record an error object in the full parse; in the
// filter pass a map description is then kept as a campaign record, a character as another record.
struct ClassTag {
  std::string_view tag;  // as the frame holds it, without its first byte; "" when no tag names it
  WalkStep walk;
  FilterStep filter;
  ObjectKind kind;  // the filter pass's kind code, by which the record is grouped
};

namespace class_tags_detail {

// The table. Every class has a case here, so a new class does not build until both passes
// are told what to do with it.
constexpr std::optional<ClassTag> Row(RecordClass recordClass) {
  switch (recordClass) {
    case RecordClass::kHeader:  // read before the walk; no frame is of this class
      return ClassTag{.tag = "",
                      .walk = WalkStep::kErrorObject,
                      .filter = FilterStep::kKeep,
                      .kind = kCampaignRecord};
    case RecordClass::kShip:  // the filter pass keeps it only when its owner is a kept character
      return ClassTag{.tag = "?AVtShip@@",
                      .walk = WalkStep::kCountShip,
                      .filter = FilterStep::kKeep,
                      .kind = kShip};
    case RecordClass::kCharacter:
      return ClassTag{.tag = "?AVtServCharacter@@",
                      .walk = WalkStep::kDecodeCharacter,
                      .filter = FilterStep::kDecodeCharacter,
                      .kind = kUndecided};
    case RecordClass::kMapDescription:
      return ClassTag{.tag = "?AVtMetaMapDesc@@",
                      .walk = WalkStep::kDecodeMap,
                      .filter = FilterStep::kDecodeMap,
                      .kind = kCampaignRecord};
    // Read with the map description before it. One met alone: the hexes of a description that
    // could not be decoded stay with it in the filter pass, so a map is never split.
    case RecordClass::kMapHex:
      return ClassTag{.tag = "?AVtMetaMapHex@@",
                      .walk = WalkStep::kErrorObject,
                      .filter = FilterStep::kKeep,
                      .kind = kCampaignRecord};
    case RecordClass::kTensionMatrix:
      return ClassTag{.tag = "?AVtPoliticalTensionMatrix@@",
                      .walk = WalkStep::kStepOverYield,
                      .filter = FilterStep::kKeepYield,
                      .kind = kCampaignRecord};
    case RecordClass::kNewsStory:
      return ClassTag{.tag = "?AVtNewsStory@@",
                      .walk = WalkStep::kStepOver,
                      .filter = FilterStep::kDrop,
                      .kind = kNewsStory};
    case RecordClass::kPreparedMissions:
      return ClassTag{.tag = "?AVtPreparedMissions@@",
                      .walk = WalkStep::kStepOver,
                      .filter = FilterStep::kDrop,
                      .kind = kPreparedMissions};
    case RecordClass::kUnknown:
      return ClassTag{.tag = "",
                      .walk = WalkStep::kErrorObject,
                      .filter = FilterStep::kKeep,
                      .kind = kOtherRecord};
  }
  return std::nullopt;  // a value past the last class
}

constexpr std::size_t CountClasses() {
  std::size_t count = 0;
  while (Row(static_cast<RecordClass>(count))) ++count;
  return count;
}

}  // namespace class_tags_detail

// The rows in the order of the classes, so that a pass finds its row by one index.
inline constexpr auto kClassTags = [] {
  std::array<ClassTag, class_tags_detail::CountClasses()> rows{};
  for (std::size_t i = 0; i < rows.size(); ++i)
    rows[i] = *class_tags_detail::Row(static_cast<RecordClass>(i));
  return rows;
}();

static_assert(kClassTags.size() == static_cast<std::size_t>(RecordClass::kUnknown) + 1,
              "every class has a row, and the unknown class is the last");
static_assert(
    [] {
      for (std::size_t i = 0; i < kClassTags.size(); ++i)
        for (std::size_t j = i + 1; j < kClassTags.size(); ++j)
          if (!kClassTags[i].tag.empty() && kClassTags[i].tag == kClassTags[j].tag) return false;
      return kClassTags[static_cast<std::size_t>(RecordClass::kUnknown)].tag.empty();
    }(),
    "each tag names one class, and no tag names the unknown class");

constexpr const ClassTag& RowOf(RecordClass recordClass) {
  return kClassTags[static_cast<std::size_t>(recordClass)];
}

namespace class_tags_detail {
// Every known tag compared by its length first, then in one comparison of a fixed width: the
// walk asks this of every record.
template <std::size_t I>
bool IsTagOfClass(std::string_view tag) {
  constexpr std::string_view known = kClassTags[I].tag;
  if constexpr (known.empty())
    return false;
  else
    return tag.size() == known.size() && std::memcmp(tag.data(), known.data(), known.size()) == 0;
}
template <std::size_t... I>
RecordClass ClassOfTag(std::string_view tag, std::index_sequence<I...>) {
  RecordClass found = RecordClass::kUnknown;
  static_cast<void>(((IsTagOfClass<I>(tag) && (found = static_cast<RecordClass>(I), true)) || ...));
  return found;
}
}  // namespace class_tags_detail

// The class of a tag, compared exactly and case-sensitively.
constexpr RecordClass ClassOfTag(std::string_view tag) {
  if (!std::is_constant_evaluated())
    return class_tags_detail::ClassOfTag(tag, std::make_index_sequence<kClassTags.size()>());
  for (std::size_t i = 0; i < kClassTags.size(); ++i)
    if (!kClassTags[i].tag.empty() && kClassTags[i].tag == tag) return static_cast<RecordClass>(i);
  return RecordClass::kUnknown;
}

// The tag text of a known class ("" for the header and unknown ones).
constexpr std::string_view TagOfClass(RecordClass recordClass) { return RowOf(recordClass).tag; }

}  // namespace qel
