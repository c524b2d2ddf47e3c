// The progress line of a pass on a terminal: how far it is, and about how long it still takes.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace qel::cli {

// "Writing: 40% of 105.4 MB, about 3 s left". The estimate assumes the rest goes as fast as
// what is done; it is left out until the phase has run long enough to tell. Of a total not
// known (kTotalUnknown), only the bytes done: "Reading: 12.3 MB read".
std::string ProgressText(std::string_view phase, std::int64_t done, std::int64_t total,
                         std::chrono::steady_clock::duration elapsed);

}  // namespace qel::cli
