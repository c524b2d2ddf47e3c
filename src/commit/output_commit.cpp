// Writing output sets whole or not at all.
#include "output_commit.h"

#include <algorithm>
#include <stdexcept>

#include "interrupts.h"
#include "output_failure.h"
#include "output_names.h"
#include "output_writer.h"
#include "pass_interrupted.h"
#include "stale_temporaries.h"
#include "utf8_path.h"

namespace qel {

namespace {

// "dbout.sds and deleted_objects.sds"
std::string NamesOf(const std::vector<JournalEntry>& entries) {
  std::string names;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i) names += i + 1 == entries.size() ? " and " : ", ";
    names += ShownName(entries[i].output);
  }
  return names;
}

// The names a journal in the folder may name: this commit's, and the filter pass's set, which
// any pass writing into the folder may find there.
std::vector<std::string> OutputsOf(const std::vector<std::filesystem::path>& names) {
  std::vector<std::string> outputs(std::begin(kFilterOutputNames), std::end(kFilterOutputNames));
  for (const auto& name : names) outputs.push_back(Utf8Of(name.filename()));
  return outputs;
}

}  // namespace

OutputCommit::OutputCommit(OutputFileSystem& fs, std::filesystem::path folder,
                           std::vector<std::filesystem::path> names, std::string inputPath,
                           CommitOptions options)
    : fs_(fs),
      folder_(std::move(folder)),
      names_(std::move(names)),
      outputs_(OutputsOf(names_)),
      inputPath_(std::move(inputPath)),
      options_(std::move(options)),
      processes_(options_.processes ? options_.processes : std::make_shared<ProcessClock>()) {
  folders_.own = std::make_unique<HeldFolder>(fs_, folder_);
  folders_.own->RequireWritable();
  targets_ = ResolveTargets(fs_, names_, folders_);
  for (const auto& linked : folders_.linked) linked->RequireWritable();
  std::string shownInput = !inputPath_.empty() ? inputPath_ : options_.inputName;
  if (shownInput.empty() && !names_.empty()) shownInput = Utf8Of(names_.front());
  // Always in one order, so that two passes that share folders never wait for each other.
  for (const HeldFolder* held : folders_.InLockOrder())
    locks_.push_back(std::make_unique<FolderLock>(fs_, *processes_, *held, shownInput,
                                                  options_.lockWaitMs, options_.whileWaiting));
  Repair();
  CheckTargets(fs_, targets_, inputPath_);
}

OutputCommit::~OutputCommit() = default;

void OutputCommit::Repair() {
  auto notice = [&](const std::string& reason) {
    if (options_.notice) options_.notice(folders_.own->Path(), reason);
  };
  const JournalFolders journalFolders(*folders_.own, targets_);
  const JournalFinding found = RecoverInterruptedCommit(fs_, journalFolders, outputs_);
  if (found.pending == Pending::kComplete)
    notice(
        "an earlier pass was stopped while it replaced its outputs; its commit was completed: "
        "the new " +
        NamesOf(found.entries) + " are in place");
  if (found.pending == Pending::kUndo)
    notice(
        "an earlier pass was stopped while it replaced its outputs; its commit was undone: "
        "the old " +
        NamesOf(found.entries) + " are back in place");

  const FreedSpace freed = RemoveStaleTemporaries(fs_, *processes_, folders_.InLockOrder(),
                                                  journalFolders, found.entries);
  if (freed.files > 0)
    notice("removed " + std::to_string(freed.files) + " temporary file" +
           (freed.files == 1 ? "" : "s") + " left by an interrupted pass (" +
           std::to_string(freed.bytes) + " bytes freed)");
}

void OutputCommit::Commit(const std::vector<OutputFile>& files) {
  OutputLayout layout;
  for (const OutputFile& file : files) {
    std::int64_t length = 0;
    for (const std::string_view piece : file.pieces)
      length += static_cast<std::int64_t>(piece.size());
    layout.regions.push_back({length});
  }
  layout.produce = [&files](OutputSink& sink) {
    for (std::size_t i = 0; i < files.size(); ++i)
      for (const std::string_view piece : files[i].pieces) sink.Append(i, 0, piece);
  };
  Commit(layout);
}

void OutputCommit::Commit(const OutputLayout& layout) {
  if (layout.regions.size() != names_.size())
    throw std::logic_error("a commit's files are its names");
  // Checked again: a target may have been made or replaced while the pass ran.
  CheckTargets(fs_, targets_, inputPath_);
  const std::vector<OutputTarget>& targets = targets_;
  // A reader that closes standard output must not end the process between two renames.
  const BrokenPipeHold pipeHeld;
  Temporaries temps(fs_, processes_->CurrentProcess());
  std::vector<JournalEntry> entries;
  {
    OutputWriter writer(fs_, targets, layout, temps);
    layout.produce(writer);
    writer.Finish();
    if (options_.verify) writer.Verify(options_.progress);
    writer.Seal();
    for (std::size_t i = 0; i < targets.size(); ++i)
      entries.push_back(EntryFor(targets[i], writer.TempName(i), writer.Written(i)));
  }
  if (options_.beforeSwap) options_.beforeSwap();
  // The last point at which an interrupt stops the pass: from the journal on, one noted during
  // the swap waits until the new set is in place, and the pass completes.
  StopIfInterrupted();
  const HeldFolder& own = *folders_.own;
  WriteJournal(fs_, processes_->CurrentProcess(), own, entries);

  const JournalFolders journalFolders(own, targets_);
  auto undo = [&](const std::filesystem::path& shown, const std::string& what, int error) {
    if (RollBack(fs_, journalFolders, entries)) {
      RemoveJournal(fs_, own);
      fs_.SyncFolderIn(own.Handle());
      temps.Forget();
    } else {
      temps.Keep();  // the next pass plays the journal back
    }
    throw OutputFailure(Utf8Of(shown), what, error);
  };
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].existed)
      if (const int error =
              fs_.RenameIn(targets[i].folder->Handle(), entries[i].target, entries[i].aside))
        undo(targets[i].shownName, "cannot move the old file aside", error);
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (const int error =
            fs_.RenameIn(targets[i].folder->Handle(), entries[i].temp, entries[i].target))
      undo(targets[i].shownName, "cannot put the file in place", error);
  temps.Forget();
  journalFolders.SyncAll(fs_);
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].existed) fs_.RemoveIn(targets[i].folder->Handle(), entries[i].aside);
  // Not flushed: a journal that comes back after a crash names new files already in place, and
  // the next pass only completes what is complete.
  RemoveJournal(fs_, own);
}

CommitOutlook LookAtCommit(OutputFileSystem& fs, ProcessClock& processes,
                           const std::filesystem::path& folder,
                           const std::vector<std::filesystem::path>& names,
                           const std::string& inputPath) {
  CommitOutlook outlook;
  TargetFolders folders;
  folders.own = std::make_unique<HeldFolder>(fs, folder);
  outlook.writableUnchecked = !folders.own->RequireLooksWritable();
  std::vector<OutputTarget> targets = ResolveTargets(fs, names, folders);
  for (const auto& linked : folders.linked)
    outlook.writableUnchecked = !linked->RequireLooksWritable() || outlook.writableUnchecked;
  for (const HeldFolder* held : folders.InLockOrder())
    outlook.lockHeld = outlook.lockHeld || FolderLock::HeldByAnother(fs, processes, *held);
  // A journal beside a running pass is that pass's own, and says nothing of what comes next.
  if (!outlook.lockHeld)
    outlook.pending =
        InspectJournal(fs, JournalFolders(*folders.own, targets), OutputsOf(names)).pending;
  CheckTargets(fs, targets, inputPath);
  return outlook;
}

}  // namespace qel
