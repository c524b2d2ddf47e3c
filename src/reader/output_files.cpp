// Writing output sets whole or not at all.
#include "output_files.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "commit_journal.h"
#include "interrupts.h"
#include "output_names.h"
#include "output_writer.h"
#include "parse_failure.h"
#include "pass_interrupted.h"
#include "stale_temporaries.h"
#include "utf8_path.h"

namespace qel {

namespace {

[[noreturn]] void FailOn(const std::filesystem::path& file, const std::string& what, int error) {
  throw ParseFailure(Utf8Of(file), std::nullopt, what + ": " + std::strerror(error));
}

// "dbout.sds and deleted_objects.sds"
std::string NamesOf(const std::vector<std::string>& paths) {
  std::string names;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i) names += i + 1 == paths.size() ? " and " : ", ";
    names += ShownName(Utf8Of(PathOf(paths[i]).filename()));
  }
  return names;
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
  std::string shownInput = !inputPath_.empty() ? inputPath_ : options_.inputName;
  if (shownInput.empty() && !names_.empty()) shownInput = Utf8Of(names_.front());
  lock_ = std::make_unique<FolderLock>(fs_, folder_, shownInput, options_.lockWaitMs,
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
  const std::vector<OutputTarget> targets = PlanTargets(fs_, names_, inputPath_);
  // A reader that closes standard output must not end the process between two renames.
  const BrokenPipeHold pipeHeld;
  Temporaries temps(fs_);
  std::vector<JournalEntry> entries;
  {
    OutputWriter writer(fs_, targets, layout, temps);
    layout.produce(writer);
    writer.Finish();
    if (options_.verify) writer.Verify(options_.progress);
    writer.Seal();
    for (std::size_t i = 0; i < targets.size(); ++i) {
      const std::string& temp = writer.TempPath(i);
      entries.push_back({AbsolutePath(targets[i].target), temp, temp + ".old", targets[i].existed,
                         writer.Written(i).device, writer.Written(i).inode});
    }
  }
  if (options_.beforeSwap) options_.beforeSwap();
  // The last point at which an interrupt stops the pass: from the journal on, one noted during
  // the swap waits until the new set is in place, and the pass completes.
  StopIfInterrupted();
  WriteJournal(fs_, folder_, entries);

  auto undo = [&](const std::filesystem::path& shown, const std::string& what, int error) {
    if (RollBack(fs_, entries)) {
      fs_.Remove(Utf8Of(JournalPath(folder_)));
      fs_.SyncFolder(Utf8Of(folder_));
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
  fs_.Remove(Utf8Of(JournalPath(folder_)));
}

}  // namespace qel
