// A missing output folder, told with what to do about it.
#include "missing_folder.h"

#include <cerrno>
#include <string>

#include "held_folder.h"
#include "output_failure.h"

namespace qel::cli {

void AdvisingOnAMissingFolder(const std::function<void()>& step) {
  try {
    step();
  } catch (const OutputFailure& failure) {
    if (failure.Error() != ENOENT || !failure.Reason().starts_with(kFolderUnusable)) throw;
    throw OutputFailure(failure.FileName(), failure.Reason() + "; create it first");
  }
}

}  // namespace qel::cli
