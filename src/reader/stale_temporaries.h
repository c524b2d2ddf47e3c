// Temporaries that killed passes left behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "output_file_system.h"

namespace qel {

struct FreedSpace {
  std::int64_t files = 0;
  std::int64_t bytes = 0;
};

// Removes, from each folder, the files of the tool's own naming whose process no longer runs.
// Called under the folder's lock, after an interrupted commit was dealt with.
FreedSpace RemoveStaleTemporaries(OutputFileSystem& fs, const std::vector<std::string>& folders);

}  // namespace qel
