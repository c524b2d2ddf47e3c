// The cleaner as qeldb drives it: what a full parse counted, whether the pass was a dry run.
#pragma once

#include <cstdint>

#include "record_walker.h"

namespace qel::cli {

struct FullParseCounts {
  std::int64_t characters = 0;
  std::int64_t aiCharacters = 0;
  std::int64_t ships = 0;
  std::int64_t errorObjects = 0;
};

class QeldbCleaner : public RecordWalker {
 public:
  using RecordWalker::RecordWalker;

  // The statistics pane's numbers after a full parse.
  FullParseCounts Counts() const { return {iHumanChars, iAIChars, dShipObjects, dErrorObjects}; }
  bool DryRun() const { return dryRun_; }
  // A report of one pane other than the players' needs of the roster only what an account
  // merge that overflows changes: the error count.
  void KeepRosterTexts(bool keep) { rosterTextsWanted_ = keep; }
};

}  // namespace qel::cli
