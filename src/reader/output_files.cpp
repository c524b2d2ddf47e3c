// Writing output sets whole or not at all.
#include "output_files.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "commit_journal.h"
#include "content_hash.h"
#include "interrupts.h"
#include "output_names.h"
#include "parse_failure.h"
#include "pass_interrupted.h"
#include "stale_temporaries.h"

namespace qel {

namespace {

[[noreturn]] void FailOn(const std::filesystem::path& file, const std::string& what, int error) {
  throw ParseFailure(file.string(), std::nullopt, what + ": " + std::strerror(error));
}

// "dbout.sds and deleted_objects.sds"
std::string NamesOf(const std::vector<std::string>& paths) {
  std::string names;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i) names += i + 1 == paths.size() ? " and " : ", ";
    names += ShownName(std::filesystem::path(paths[i]).filename().string());
  }
  return names;
}

// The temporaries of one commit, removed unless they were swapped in, or unless a journal names
// them and could not be played back (the next pass then needs them).
class Temporaries {
 public:
  explicit Temporaries(OutputFileSystem& fs) : fs_(fs) {}
  ~Temporaries() {
    if (keep_) return;
    for (const std::string& path : paths_)
      if (!path.empty()) fs_.Remove(path);
  }
  Temporaries(const Temporaries&) = delete;
  Temporaries& operator=(const Temporaries&) = delete;
  std::string& Add() { return paths_.emplace_back(); }
  void Keep() { keep_ = true; }
  void Forget() { paths_.clear(); }

 private:
  OutputFileSystem& fs_;
  std::vector<std::string> paths_;
  bool keep_ = false;
};

void WriteChunk(OutputFileSystem& fs, int handle, std::string_view chunk,
                const OutputTarget& target, ContentHash& hash) {
  hash.Update(chunk);
  std::size_t done = 0;
  while (done < chunk.size()) {
    const long n = fs.Write(handle, chunk.data() + done, chunk.size() - done);
    if (n == -EINTR) continue;
    if (n < 0) FailOn(target.shownName, "cannot write the file", static_cast<int>(-n));
    if (n == 0) FailOn(target.shownName, "cannot write the file", ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  StopIfInterrupted();
}

// Records are small and many: gather them into large writes.
void WriteAll(OutputFileSystem& fs, int handle, const OutputFile& file, const OutputTarget& target,
              ContentHash& hash) {
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  std::string staging;
  staging.reserve(kChunk);
  for (const std::string_view piece : file.pieces) {
    if (staging.size() + piece.size() > kChunk) {
      WriteChunk(fs, handle, staging, target, hash);
      staging.clear();
    }
    if (piece.size() >= kChunk)
      WriteChunk(fs, handle, piece, target, hash);
    else
      staging.append(piece);
  }
  WriteChunk(fs, handle, staging, target, hash);
}

// Writes, flushes and closes the temporary file of one output beside its target, hashing what it
// writes; returns its identity.
FileStatus WriteTemp(OutputFileSystem& fs, const OutputFile& file, const OutputTarget& target,
                     std::string& temp, ContentHash& hash) {
  std::string name = AbsolutePath(FolderOf(target.target)) + "/" +
                     OwnFilePrefix(fs.CurrentProcess()) + target.target.filename().string() +
                     ".XXXXXX";
  int handle = -1;
  if (const int error = fs.CreateTemp(name, handle))
    FailOn(target.shownName, "cannot create the file", error);
  temp = name;
  try {
    WriteAll(fs, handle, file, target, hash);
  } catch (...) {
    fs.Close(handle);
    throw;
  }
  // The server may run as the old file's owner; only root can give a file away, so this does
  // not matter to anyone else. The owner first: a change of owner clears set-id bits.
  if (target.existed) fs.ChangeOwner(handle, target.owner, target.group);
  int error = fs.ChangeMode(handle, target.mode);
  if (!error) error = fs.Sync(handle);
  const int closeError = fs.Close(handle);
  if (!error) error = closeError;
  if (error) FailOn(target.shownName, "cannot write the file", error);
  FileStatus written;
  if (const int statusError = fs.Status(temp, written))
    FailOn(target.shownName, "cannot write the file", statusError);
  return written;
}

// The first offset at which the file on disk differs from the pieces meant for it.
std::int64_t FirstDifference(OutputFileSystem& fs, const std::string& path,
                             const OutputFile& file) {
  std::size_t piece = 0, inPiece = 0;
  std::int64_t at = 0;
  std::int64_t differs = -1;
  fs.ReadWhole(path, [&](std::string_view chunk) {
    for (const char c : chunk) {
      if (differs >= 0) return;
      while (piece < file.pieces.size() && inPiece == file.pieces[piece].size()) {
        ++piece;
        inPiece = 0;
      }
      if (piece == file.pieces.size() || file.pieces[piece][inPiece] != c) {
        differs = at;
        return;
      }
      ++inPiece;
      ++at;
    }
  });
  return differs >= 0 ? differs : at;  // or where the file ends too soon
}

// Reads the flushed temporary back from the disk, not from memory, and checks it against what
// was meant for it.
void VerifyTemp(OutputFileSystem& fs, const std::string& temp, const OutputFile& file,
                const OutputTarget& target, const ContentHash& meant) {
  ContentHash written;
  if (const int error = fs.ReadWhole(temp, [&](std::string_view chunk) { written.Update(chunk); }))
    FailOn(target.shownName, "cannot read the written file back", error);
  if (written.Length() == meant.Length() && written.Digest() == meant.Digest()) return;
  throw ParseFailure(target.shownName.string(), FirstDifference(fs, temp, file),
                     "the file as written differs from what the pass meant to write; nothing "
                     "was replaced");
}

}  // namespace

OutputCommit::OutputCommit(OutputFileSystem& fs, std::filesystem::path folder,
                           std::vector<std::filesystem::path> names, std::string inputPath,
                           CommitOptions options)
    : fs_(fs),
      folder_(std::move(folder)),
      names_(std::move(names)),
      inputPath_(std::move(inputPath)),
      options_(std::move(options)) {
  CheckOutputFolder(fs_, folder_);
  lock_ = std::make_unique<FolderLock>(fs_, folder_, inputPath_, options_.lockWaitMs,
                                       options_.whileWaiting);
  Repair();
  PlanTargets(fs_, names_, inputPath_);
}

OutputCommit::~OutputCommit() = default;

void OutputCommit::Repair() {
  auto notice = [&](const std::string& reason) {
    if (options_.notice) options_.notice(AbsolutePath(folder_), reason);
  };
  std::vector<std::string> journalTargets;
  const Recovery recovery = RecoverInterruptedCommit(fs_, folder_, journalTargets);
  if (recovery == Recovery::kCompleted)
    notice(
        "an earlier pass was stopped while it replaced its outputs; its commit was completed: "
        "the new " +
        NamesOf(journalTargets) + " are in place");
  if (recovery == Recovery::kRolledBack)
    notice(
        "an earlier pass was stopped while it replaced its outputs; its commit was undone: "
        "the old " +
        NamesOf(journalTargets) + " are back in place");

  std::vector<std::string> folders = {AbsolutePath(folder_)};
  for (const auto& name : names_) {
    try {
      folders.push_back(AbsolutePath(FolderOf(ResolveLinks(fs_, name))));
    } catch (const ParseFailure&) {
      // the check after this names the fault
    }
  }
  const FreedSpace freed = RemoveStaleTemporaries(fs_, folders);
  if (freed.files > 0)
    notice("removed " + std::to_string(freed.files) + " temporary file" +
           (freed.files == 1 ? "" : "s") + " left by an interrupted pass (" +
           std::to_string(freed.bytes) + " bytes freed)");
}

void OutputCommit::Commit(const std::vector<OutputFile>& files) {
  if (files.size() != names_.size()) throw std::logic_error("a commit's files are its names");
  // Checked again: a target may have been made or replaced while the pass ran.
  const std::vector<OutputTarget> targets = PlanTargets(fs_, names_, inputPath_);
  // A reader that closes standard output must not end the process between two renames.
  const BrokenPipeHold pipeHeld;
  Temporaries temps(fs_);
  std::vector<JournalEntry> entries;
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string& temp = temps.Add();
    ContentHash meant;
    const FileStatus written = WriteTemp(fs_, files[i], targets[i], temp, meant);
    if (options_.verify) VerifyTemp(fs_, temp, files[i], targets[i], meant);
    entries.push_back({AbsolutePath(targets[i].target), temp, temp + ".old", targets[i].existed,
                       written.device, written.inode});
  }
  if (options_.beforeSwap) options_.beforeSwap();
  // The last point at which an interrupt stops the pass: from the journal on, one noted during
  // the swap waits until the new set is in place, and the pass completes.
  StopIfInterrupted();
  WriteJournal(fs_, folder_, entries);

  auto undo = [&](const std::filesystem::path& shown, const std::string& what, int error) {
    if (RollBack(fs_, entries)) {
      fs_.Remove(JournalPath(folder_).string());
      fs_.SyncFolder(folder_.string());
      temps.Forget();
    } else {
      temps.Keep();  // the next pass plays the journal back
    }
    FailOn(shown, what, error);
  };
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].existed)
      if (const int error = fs_.Rename(entries[i].target, entries[i].aside))
        undo(targets[i].shownName, "cannot move the old file aside", error);
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (const int error = fs_.Rename(entries[i].temp, entries[i].target))
      undo(targets[i].shownName, "cannot put the file in place", error);
  temps.Forget();
  SyncFoldersOf(fs_, entries);
  for (const JournalEntry& e : entries)
    if (e.existed) fs_.Remove(e.aside);
  // Not flushed: a journal that comes back after a crash names new files already in place, and
  // the next pass only completes what is complete.
  fs_.Remove(JournalPath(folder_).string());
}

}  // namespace qel
