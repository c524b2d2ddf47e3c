// The smallest clean with something in both outputs.
#pragma once

#include <string>

#include "database_builder.h"

namespace qel::test {

// A header, a human character and its ship: what dbout.sds gets.
inline const std::string kSmallKept =
    sds::HeaderBytes({}) + sds::CharacterRecord({.id = 1}) + sds::ShipRecord(1);
// A news story: what deleted_objects.sds gets.
inline const std::string kSmallDropped = sds::FramedRecord(sds::kNewsTag, "headline");
inline const std::string kSmallInput = kSmallKept + kSmallDropped;

}  // namespace qel::test
