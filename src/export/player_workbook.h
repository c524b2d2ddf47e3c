// The player export as a workbook: one sheet "Players", numbers as numbers, texts in UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "player_collection.h"

namespace qel {

// A sheet holds 1048576 rows: the header and this many entries.
inline constexpr std::int64_t kWorkbookRosterMax = 1048575;

// The workbook's bytes: the header row bold, frozen and filtered, one row per roster entry in
// roster order, columns as wide as their contents. The same roster always gives the same bytes.
// libxlsxwriter writes only to paths, so it works in a scratch folder of its own, removed before
// this returns. shownName names the export in failures. Throws OutputFailure.
std::string PlayerWorkbookBytes(const PlayerCollection& roster, const std::string& shownName);

}  // namespace qel
