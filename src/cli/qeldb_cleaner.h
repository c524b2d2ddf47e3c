// The cleaner as qeldb drives it: what a full parse counted, and the campaign header of a dry run.
#pragma once

#include <cstdint>

#include "db_cleaner.h"

namespace qel::cli {

struct FullParseCounts {
  std::int64_t characters = 0;
  std::int64_t aiCharacters = 0;
  std::int64_t ships = 0;
  std::int64_t errorObjects = 0;
};

class QeldbCleaner : public CDBCleaner {
 public:
  using CDBCleaner::CDBCleaner;

  // The statistics pane's numbers after a full parse.
  FullParseCounts Counts() const { return {iHumanChars, iAIChars, dShipObjects, dErrorObjects}; }
  bool DryRun() const { return dryRun_; }
  // A report of one pane other than the players' needs of the roster only what an account
  // merge that overflows changes: the error count.
  void KeepRosterTexts(bool keep) { rosterTextsWanted_ = keep; }

 protected:
  // A dry run leaves the panes alone, so the header is decoded once more while the input is
  // still open: a JSON document of a dry run reports the campaign too.
  void FilterDatabase() override {
    CDBCleaner::FilterDatabase();
    if (dryRun_) ParseCampaignHeader();
  }
};

}  // namespace qel::cli
