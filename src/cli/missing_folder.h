// qeldb makes no output folder: one that is not there fails with what to do about it.
#pragma once

#include <functional>

namespace qel::cli {

// Runs step; a folder it finds missing fails with its usual line and "; create it first" added.
void AdvisingOnAMissingFolder(const std::function<void()>& step);

}  // namespace qel::cli
