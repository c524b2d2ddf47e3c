// The names of the files the tool makes beside its outputs: temporaries, the commit journal and
// the lock file. Every temporary carries the number of the process that made it, so that one
// left by a killed pass can be told from one that a running pass is still writing.
#pragma once

#include <string>
#include <string_view>

namespace qel {

inline constexpr std::string_view kJournalName = ".qeldb-journal";
inline constexpr std::string_view kLockFileName = ".qeldb-lock";
inline constexpr std::string_view kOwnPrefix = ".qeldb-";

// ".qeldb-PID-": the start of every temporary of that process.
inline std::string OwnFilePrefix(long process) {
  return std::string(kOwnPrefix) + std::to_string(process) + "-";
}

// The process that made a temporary of this naming, or -1 for any other name.
inline long ProcessOfOwnFile(std::string_view name) {
  if (name.substr(0, kOwnPrefix.size()) != kOwnPrefix) return -1;
  long process = 0;
  std::size_t at = kOwnPrefix.size();
  for (; at < name.size() && name[at] >= '0' && name[at] <= '9' && at < kOwnPrefix.size() + 10;
       ++at)
    process = process * 10 + (name[at] - '0');
  if (at == kOwnPrefix.size() || at >= name.size() || name[at] != '-') return -1;
  return process;
}

}  // namespace qel
