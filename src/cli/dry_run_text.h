// What a dry run prints for reading: the totals, and the dropped records one line each.
#pragma once

#include <ostream>

#include "filter_preview.h"

namespace qel::cli {

// Records and bytes per reason (every reason, in the order the pass decides them), kept (the
// bytes of dbout.sds, the header's among them) and dropped, then "Objects to deduct from the
// object count: N".
void WriteDryRunTotals(std::ostream& out, const FilterPreview& preview);

// A header line, then per dropped record in the order of deleted_objects.sds: input offset,
// size, class, reason and who, tab-separated, texts in UTF-8 escaped as the manifest's are.
void WriteDroppedList(std::ostream& out, const FilterPreview& preview);

}  // namespace qel::cli
