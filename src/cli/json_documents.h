// qeldb's JSON documents: what a completed pass found, one document on standard output.
#pragma once

#include <ostream>

#include "qeldb_cleaner.h"

namespace qel::cli {

// The version of the documents' layout; it grows when a field changes meaning or goes away.
inline constexpr int kJsonFormat = 1;

// After a full parse: the campaign, the counts, the roster and retention at a glance.
void WriteReportJson(std::ostream& out, const QeldbCleaner& parser);

// After a filter pass or a dry run: the campaign, the statistics, what is kept and dropped, by
// reason and record by record.
void WriteFilterJson(std::ostream& out, const QeldbCleaner& parser);

}  // namespace qel::cli
