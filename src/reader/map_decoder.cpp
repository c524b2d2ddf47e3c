// The map description record and the map-hex records that follow it.
#include <string>

#include "db_parser.h"

namespace qel {

namespace {
// The decoder takes the description as 57 bytes and every map hex as 108, whatever their
// size fields say.
constexpr std::int64_t kMapDescLength = 57;
constexpr std::int64_t kMapHexLength = 108;
constexpr std::int64_t kHexValueEnds[] = {56, 60, 80, 84, 88, 92};
}  // namespace

// One map-hex record at dCursor = D. Leaves the cursor at D + 108, or at D + 29 when the tag is
// not the map-hex tag (tagMismatch is then set). False for a tag length of 0 or over 32767 or a
// hex value over 32767.
bool CDBParser::ParseMapHex(bool& tagMismatch) {
  const std::int64_t d = dCursor;
  source_.KeepFrom(d);  // the hexes before this one are done with
  RecordCursor hex(source_, d);
  const std::int32_t tagLength = hex.Number(12);
  if (tagLength == 0 || tagLength > kInt16Max) {
    dCursor = d + 12;
    return false;
  }
  if (!hex.TextEquals(13, std::int64_t{tagLength} - 1, kMapHexTag)) {
    dCursor = d + 13 + static_cast<std::int64_t>(kMapHexTag.size());
    tagMismatch = true;
    return true;
  }
  for (const std::int64_t end : kHexValueEnds) {
    if (hex.Number(end) > kInt16Max) {
      dCursor = d + end;
      return false;
    }
  }
  dCursor = d + kMapHexLength;
  return true;
}

// Entered at the hand-over position (record start R + 14). Shows the description's tag in
// txtMapInfo, reads the dimensions A and B and takes in A x B map hexes, yielding before each.
// True with dCursor = R + 57 + 108 x A x B. "Error reading in ParseMapHex" is shown once per
// description, with a warning giving how many hexes mismatched.
bool CDBParser::ParseMapDesc(std::int32_t /*size*/, std::string_view tag) {
  if (tag != kMapDescTag) return false;
  const std::int64_t r = dCursor - 14;
  frmMainRef->SetPaneText(Pane::txtMapInfo, std::string(kMapDescTag));

  dCursor = r + 52;
  const std::int32_t a = ReadNumber(dCursor, 4);
  if (a > kInt16Max) return false;
  dCursor = r + 56;
  const std::int32_t b = ReadNumber(dCursor, 4);
  if (b > kInt16Max) return false;
  const std::int64_t hexCount = std::int64_t{a} * b;
  if (hexCount > kInt16Max) return false;
  dCursor = r + kMapDescLength;

  std::int64_t mismatches = 0;
  bool decoded = true;
  for (std::int64_t i = 1; i <= hexCount && decoded; ++i) {
    frmMainRef->YieldToWindow();
    bool mismatch = false;
    decoded = ParseMapHex(mismatch);
    if (mismatch && ++mismatches == 1)
      ShowMessage("Error reading in ParseMapHex", MessageIcon::Error);
  }
  if (mismatches > 0)
    Warn(r, std::to_string(mismatches) + " of " + std::to_string(hexCount) +
                " map-hex records of the map description do not carry the map-hex tag");
  return decoded;
}

}  // namespace qel
