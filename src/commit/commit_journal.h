// The journal of a commit: what a pass is about to swap in, kept in the output folder until the
// swap is over, so that a pass after a crash can finish it or undo it. It names folders and
// plain names in them, never paths to follow, and is believed only as far as it names what a
// pass of this tool would have written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "held_folder.h"
#include "output_file_system.h"
#include "output_targets.h"

namespace qel {

// One output of the commit.
struct JournalEntry {
  std::string output;  // the output's name in the journal's folder
  // Empty for the journal's own folder; for an output reached through a link, the absolute path
  // of the folder it leads into, and that folder's identity.
  std::string folder;
  std::uint64_t folderDevice = 0;
  std::uint64_t folderInode = 0;
  std::string target;  // where the new file goes, a name in that folder
  std::string temp;    // the new file until it is swapped in
  std::string aside;   // the old file while the swap goes on
  bool existed = false;
  std::uint64_t newDevice = 0;  // the new file's identity: a rename keeps it
  std::uint64_t newInode = 0;
  bool operator==(const JournalEntry&) const = default;
};

// The entry a commit writes for one of its targets, whose temporary is temp.
JournalEntry EntryFor(const OutputTarget& target, const std::string& temp,
                      const FileStatus& written);

std::string EncodeJournal(const std::vector<JournalEntry>& entries);

struct DecodedJournal {
  std::vector<JournalEntry> entries;
  std::string damage;  // why the journal cannot be believed; empty when it can
};
// Reads a journal of either version and checks every name in it: a plain name, a temporary
// and an aside of its own target's pattern, an output among outputs. A version-1 journal's
// absolute paths are taken by their last part, in the journal's folder.
DecodedJournal DecodeJournal(const std::string& text, const std::vector<std::string>& outputs);

// Writes the journal into folder, by way of a temporary named after process, and flushes it and
// the folder; throws OutputFailure.
void WriteJournal(OutputFileSystem& fs, long process, const HeldFolder& folder,
                  const std::vector<JournalEntry>& entries);
void RemoveJournal(OutputFileSystem& fs, const HeldFolder& folder);

// The folders a journal's entries are resolved in: the journal's own, and the folders the
// pass's links lead into now. An entry of a linked output is acted on only where its output
// still leads to that name in a folder of that identity.
class JournalFolders {
 public:
  JournalFolders(const HeldFolder& own, const std::vector<OutputTarget>& targets)
      : own_(own), targets_(targets) {}
  // Nothing when the entry's folder is not one the pass holds.
  const HeldFolder* Of(const JournalEntry& entry) const;
  const HeldFolder& Own() const { return own_; }
  // Flushes the journal's folder and every folder the targets lie in, each once: the renames
  // made there reach the disk.
  void SyncAll(OutputFileSystem& fs) const;

 private:
  const HeldFolder& own_;
  const std::vector<OutputTarget>& targets_;
};

// What a pass would do with a journal it finds.
enum class Pending { kNone, kComplete, kUndo };

// How a dry run describes a pending commit: "an interrupted commit is pending; the next pass
// completes it (the new set is whole)", or undoes it; empty for none.
std::string PendingText(Pending pending);

struct JournalFinding {
  Pending pending = Pending::kNone;
  std::vector<JournalEntry> entries;
};

// Reads and judges the journal in the folder without acting on it. Throws OutputFailure
// "FOLDER/.qeldb-journal: the journal is damaged (REASON); ..." or "...: an interrupted commit
// can be neither completed nor undone (MISSING); ...".
JournalFinding InspectJournal(OutputFileSystem& fs, const JournalFolders& folders,
                              const std::vector<std::string>& outputs);

// Puts the old files back wherever the swap had got to, and removes what is left of the new
// ones; true when every step went through.
bool RollBack(OutputFileSystem& fs, const JournalFolders& folders,
              const std::vector<JournalEntry>& entries);

// Completes (every new file is still there) or undoes the commit a journal describes, then
// removes the journal. Throws OutputFailure as InspectJournal does, or when a step fails; the
// journal then stays for the next pass.
JournalFinding RecoverInterruptedCommit(OutputFileSystem& fs, const JournalFolders& folders,
                                        const std::vector<std::string>& outputs);

}  // namespace qel
