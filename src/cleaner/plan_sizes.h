// The spread of sizes of each class's records, read from a plan in two passes over it and in a
// few kilobytes: the plan already holds every record's class and length.
#pragma once

#include <array>

#include "filter_plan.h"
#include "inventory.h"

namespace qel {

using ClassSpreads = std::array<SizeSpread, kClassTags.size()>;

// Of each class's entries but the header's, the unknown tags' and the error objects', which a
// plan does not tell apart.
ClassSpreads SpreadsOfPlan(const PlanEntries& entries);

}  // namespace qel
