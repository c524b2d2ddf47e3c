// Removing what killed passes left behind.
#include "stale_temporaries.h"

#include <algorithm>

#include "output_names.h"

namespace qel {

// Lists each folder, reads the process number out of each name, and removes a file once its
// process is gone, no journal entry names it and it is a regular file. A folder or file that
// cannot be listed, examined or removed is passed over, so the sweep goes on and the result counts
// only files really removed.
FreedSpace RemoveStaleTemporaries(OutputFileSystem& fs, ProcessClock& processes,
                                  const std::vector<const HeldFolder*>& folders,
                                  const JournalFolders& journalFolders,
                                  const std::vector<JournalEntry>& journalNames) {
  FreedSpace freed;
  const long self = processes.CurrentProcess();
  auto named = [&](const HeldFolder* folder, const std::string& name) {
    return std::any_of(journalNames.begin(), journalNames.end(), [&](const JournalEntry& e) {
      // Folders are compared by address, so a journal's name protects a file only in the entry's
      // own folder.
      return journalFolders.Of(e) == folder && (name == e.temp || name == e.aside);
    });
  };
  for (const HeldFolder* folder : folders) {
    std::vector<std::string> names;
    if (fs.ListFolderIn(folder->Handle(), names) != 0) continue;
    for (const std::string& name : names) {
      const long process = ProcessOfOwnFile(name);
      if (process < 0 || process == self || processes.ProcessRunning(process)) continue;
      if (named(folder, name)) continue;
      FileStatus status;
      if (fs.StatusIn(folder->Handle(), name, status) != 0 || status.kind != FileKind::kRegular)
        continue;
      if (fs.RemoveIn(folder->Handle(), name) != 0) continue;
      ++freed.files;
      freed.bytes += status.size;
    }
  }
  return freed;
}

}  // namespace qel
