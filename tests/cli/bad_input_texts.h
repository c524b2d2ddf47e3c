// The bytes and texts the tables of bad inputs share.
#pragma once

#include <string>

#include "database_builder.h"

namespace qel::test {

inline const std::string kH = sds::HeaderBytes({});
inline const std::string kHAt = std::to_string(kH.size());
inline const std::string kClosing =
    "Saved to dbout.sds.  You must now manually deduct the deleted objects from the object "
    "count, rename the file and place it in the autosave folder then start up the server.\n";
// The closing message and the line that the outputs were read back and found right.
inline std::string Closing(int kept, int dropped) {
  return kClosing + "Verified: " + std::to_string(kept) + " records kept, " +
         std::to_string(dropped) + " dropped\n";
}

}  // namespace qel::test
