// Temporaries that killed passes left behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commit_journal.h"
#include "held_folder.h"
#include "output_file_system.h"
#include "process_clock.h"

namespace qel {

struct FreedSpace {
  std::int64_t files = 0;
  std::int64_t bytes = 0;
};

// Removes, from each folder, the regular files of the tool's own naming whose process no longer
// runs (as processes tells), except those a journal names (kept: the journal's recovery looks at
// them). Called under the folders' locks, after an interrupted commit was dealt with.
FreedSpace RemoveStaleTemporaries(OutputFileSystem& fs, ProcessClock& processes,
                                  const std::vector<const HeldFolder*>& folders,
                                  const JournalFolders& journalFolders,
                                  const std::vector<JournalEntry>& journalNames);

}  // namespace qel
