// What qeldb diff prints for reading, and its JSON document.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "record_diff.h"
#include "roster_diff.h"

namespace qel::cli {

struct DiffReport {
  const PrintedFile& old;
  const PrintedFile& neu;
  const PrintedFile* deleted;  // null without --deleted
  const RecordDiff& records;
  const RosterDiff& roster;
  bool listed;
  // With listed, who each record of records.onlyInOne is for (a character's name, a ship's owner
  // id; as the file holds it).
  const std::vector<std::string>& who;
};

// The line that says the proof holds.
inline constexpr const char* kProofHolds = "every record of OLD is in NEW or DELETED exactly once";

// Whether the proof was asked for, ran over every file whole and holds.
bool ProofHolds(const DiffReport& report);

void WriteDiffText(std::ostream& out, const DiffReport& report);
void WriteDiffJson(std::ostream& out, const DiffReport& report);

}  // namespace qel::cli
