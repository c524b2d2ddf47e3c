// Texts the design fixes that many tests assert, spelt once: the filter pass's closing message
// and the golden databases every layer is compared on.
#pragma once

#include <string>
#include <vector>

namespace qel::test {

inline const std::string kClosingMessage =
    "Saved to dbout.sds.  You must now manually deduct the deleted objects from the object "
    "count, rename the file and place it in the autosave folder then start up the server.";

// The reference databases in tests/data/golden, each with every output it must give.
inline const std::vector<std::string> kGoldenDatabases = {
    "header_texts", "map_3x2", "accounts_merge", "ai_retention", "realistic_campaign"};

}  // namespace qel::test
