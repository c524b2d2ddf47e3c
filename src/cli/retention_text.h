// Retention at a glance: how many AI characters hold each retention value, and how many of them
// the filter pass drops.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>

#include "db_parser.h"

namespace qel::cli {

using RetentionCounts = std::map<std::int32_t, std::int64_t>;

std::int64_t DroppedByRetention(const RetentionCounts& counts);

// "Retention V: N" per value held, then the number the filter pass drops; a line end after each.
void WriteRetention(std::ostream& out, const RetentionCounts& counts);

}  // namespace qel::cli
