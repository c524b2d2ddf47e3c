// A recording surface for the tests that expect no box and no warning: one the test did not take
// fails it when the surface goes, so that none slips by a table that forgot to look.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "recording_surface.h"

namespace qel::test {

class StrictRecordingSurface : public RecordingSurface {
 public:
  ~StrictRecordingSurface() override {
    for (const RecordedMessage& box : messages)
      ADD_FAILURE() << "a " << ::testing::PrintToString(box) << " that the test did not expect";
    for (const std::string& line : warnings)
      ADD_FAILURE() << "a warning the test did not expect: " << line;
  }
  // What was told so far, looked at: the end no longer counts it.
  std::vector<RecordedMessage> TakeMessages() { return std::exchange(messages, {}); }
  std::vector<std::string> TakeWarnings() { return std::exchange(warnings, {}); }
};

}  // namespace qel::test
