// Removing what killed passes left behind.
#include "stale_temporaries.h"

#include <set>

#include "output_names.h"

namespace qel {

// Looks through each distinct folder for names that ProcessOfOwnFile ties to a process, and
// removes the regular files whose process is neither this one nor still running. Whatever can't be
// listed, examined or removed is passed over, and only successful removals are counted.
FreedSpace RemoveStaleTemporaries(OutputFileSystem& fs, const std::vector<std::string>& folders) {
  FreedSpace freed;
  const long self = fs.CurrentProcess();
  for (const std::string& folder : std::set<std::string>(folders.begin(), folders.end())) {
    std::vector<std::string> names;
    if (fs.ListFolder(folder, names) != 0) continue;
    for (const std::string& name : names) {
      const long process = ProcessOfOwnFile(name);
      if (process < 0 || process == self || fs.ProcessRunning(process)) continue;
      const std::string path = folder + "/" + name;
      FileStatus status;
      // The status is read before the removal because the size is needed once the file is gone.
      if (fs.LinkStatus(path, status) != 0 || status.kind != FileKind::kRegular) continue;
      if (fs.Remove(path) != 0) continue;
      ++freed.files;
      freed.bytes += status.size;
    }
  }
  return freed;
}

}  // namespace qel
