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
inline constexpr std::string_view kAsideSuffix = ".old";
// The filter pass's set: the cleaned database, the records it dropped and their manifest. A
// journal of it may be met by any pass that writes into the folder.
inline constexpr const char* kDbOutName = "dbout.sds";
inline constexpr const char* kDeletedName = "deleted_objects.sds";
inline constexpr const char* kManifestName = "deleted_objects.tsv";
inline constexpr std::string_view kFilterOutputNames[] = {kDbOutName, kDeletedName, kManifestName};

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

// A name that stays inside its folder: not empty, not "." or "..", no separator, no control
// character (a NUL would end it early for the system).
inline bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || byte < 0x20 || byte == 0x7F) return false;
#ifdef _WIN32
    if (c == '\\' || c == ':') return false;
#endif
  }
  return true;
}

// Whether temp is a name the writer gives target's temporary: ".qeldb-PID-TARGET.XXXXXX", six
// letters or digits at the end.
inline bool IsTemporaryOf(std::string_view temp, std::string_view target) {
  if (ProcessOfOwnFile(temp) < 0) return false;
  const std::size_t start = temp.find('-', kOwnPrefix.size()) + 1;
  std::string_view rest = temp.substr(start);
  if (rest.size() != target.size() + 7 || rest.substr(0, target.size()) != target ||
      rest[target.size()] != '.')
    return false;
  for (const char c : rest.substr(target.size() + 1))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

}  // namespace qel
