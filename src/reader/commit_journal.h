// The journal of a commit: what a pass is about to swap in, kept in the output folder until the
// swap is over, so that a pass after a crash can finish it or undo it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "output_file_system.h"

namespace qel {

// One output of the commit, by absolute paths.
struct JournalEntry {
  std::string target;  // where the new file goes
  std::string temp;    // the new file until it is swapped in
  std::string aside;   // the old file while the swap goes on
  bool existed = false;
  std::uint64_t newDevice = 0;  // the new file's identity: a rename keeps it
  std::uint64_t newInode = 0;
  bool operator==(const JournalEntry&) const = default;
};

std::string EncodeJournal(const std::vector<JournalEntry>& entries);
// Nothing when the text is not a whole journal.
std::optional<std::vector<JournalEntry>> DecodeJournal(const std::string& text);

std::filesystem::path JournalPath(const std::filesystem::path& folder);

// Writes the journal into folder and flushes it and the folder; throws ParseFailure.
void WriteJournal(OutputFileSystem& fs, const std::filesystem::path& folder,
                  const std::vector<JournalEntry>& entries);

// Flushes each folder the entries' targets lie in, once.
void SyncFoldersOf(OutputFileSystem& fs, const std::vector<JournalEntry>& entries);

// Puts the old files back wherever the swap had got to, and removes what is left of the new
// ones; true when every step went through.
bool RollBack(OutputFileSystem& fs, const std::vector<JournalEntry>& entries);

enum class Recovery { kNothing, kCompleted, kRolledBack };

// Finds the journal an interrupted commit left in folder and completes the commit (every new file
// is still there) or undoes it, then removes the journal. Throws ParseFailure when the journal
// cannot be read or a step fails; the journal then stays for the next pass.
Recovery RecoverInterruptedCommit(OutputFileSystem& fs, const std::filesystem::path& folder,
                                  std::vector<std::string>& targets);

}  // namespace qel
