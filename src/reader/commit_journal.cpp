// Writing, reading and replaying the commit journal.
#include "commit_journal.h"

#include <charconv>
#include <cstring>
#include <set>

#include "output_names.h"
#include "output_targets.h"
#include "parse_failure.h"
#include "utf8_path.h"

namespace qel {

namespace {

// Keeps a swap of several output files recoverable. For each file the journal holds the target,
// the temporary file with the new content, the name the old file is set aside under, and the new
// file's device and inode. WriteJournal stores it under a fixed name in the folder;
// RecoverInterruptedCommit looks there, decodes it and compares it with what is on disk. If each
// new file can still be found it finishes the renames, else RollBack undoes them; the journal is
// removed last. No progress is recorded: it is read off which files are present and which of them
// are new.
constexpr std::string_view kMagic = "qeldb commit journal 1\n";
constexpr std::string_view kEnd = "end\n";

// Texts as "LENGTH:BYTES\n", so that a name may hold any byte.
void PutText(std::string& out, std::string_view text) {
  out += std::to_string(text.size());
  out += ':';
  out += text;
  out += '\n';
}
// The number 12 becomes "2:12\n": framed as a text, so Number can build on Text.
void PutNumber(std::string& out, std::uint64_t value) { PutText(out, std::to_string(value)); }

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  bool Literal(std::string_view expected) {
    if (text_.substr(at_, expected.size()) != expected) return false;
    at_ += expected.size();
    return true;
  }
  std::optional<std::string> Text() {
    std::size_t length = 0;
    const char* begin = text_.data() + at_;
    const auto [end, error] = std::from_chars(begin, text_.data() + text_.size(), length);
    if (error != std::errc() || end == begin) return std::nullopt;
    at_ += static_cast<std::size_t>(end - begin);
    if (!Literal(":") || text_.size() - at_ < length + 1 || text_[at_ + length] != '\n')
      return std::nullopt;
    std::string value(text_.substr(at_, length));
    at_ += length + 1;
    return value;
  }
  // The digits must fill the whole text: "1x" and an empty text are both refused.
  std::optional<std::uint64_t> Number() {
    const auto text = Text();
    std::uint64_t value = 0;
    if (!text || text->empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
  }
  bool AtEnd() const { return at_ == text_.size(); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

bool Exists(OutputFileSystem& fs, const std::string& path, FileStatus& status) {
  return fs.LinkStatus(path, status) == 0;
}

// A rename keeps a file's device and inode, so the same test finds the new file under its
// temporary name and under its target name.
bool IsNewFile(const FileStatus& status, const JournalEntry& e) {
  return status.device == e.newDevice && status.inode == e.newInode;
}

}  // namespace

void SyncFoldersOf(OutputFileSystem& fs, const std::vector<JournalEntry>& entries) {
  std::set<std::string> folders;
  for (const JournalEntry& e : entries) folders.insert(Utf8Of(FolderOf(PathOf(e.target))));
  for (const std::string& folder : folders) fs.SyncFolder(folder);
}

std::string EncodeJournal(const std::vector<JournalEntry>& entries) {
  std::string out(kMagic);
  PutNumber(out, entries.size());
  for (const JournalEntry& e : entries) {
    PutText(out, e.target);
    PutText(out, e.temp);
    PutText(out, e.aside);
    PutNumber(out, e.existed ? 1 : 0);
    PutNumber(out, e.newDevice);
    PutNumber(out, e.newInode);
  }
  out += kEnd;
  return out;
}

std::optional<std::vector<JournalEntry>> DecodeJournal(const std::string& text) {
  Reader in(text);
  if (!in.Literal(kMagic)) return std::nullopt;
  const auto count = in.Number();
  // More than 16 entries counts as damage, so a journal to be read back must stay within that.
  if (!count || *count > 16) return std::nullopt;
  std::vector<JournalEntry> entries;
  for (std::uint64_t i = 0; i < *count; ++i) {
    JournalEntry e;
    // Each declarator is evaluated in full before the next, so these six reads follow the order in
    // which EncodeJournal writes the fields.
    auto target = in.Text(), temp = in.Text(), aside = in.Text();
    const auto existed = in.Number(), device = in.Number(), inode = in.Number();
    if (!target || !temp || !aside || !existed || !device || !inode || *existed > 1)
      return std::nullopt;
    entries.push_back({*target, *temp, *aside, *existed == 1, *device, *inode});
  }
  // The end mark shows a journal that was cut short; bytes after it are refused too.
  if (!in.Literal(kEnd) || !in.AtEnd()) return std::nullopt;
  return entries;
}

std::filesystem::path JournalPath(const std::filesystem::path& folder) {
  return folder / std::string(kJournalName);
}

void WriteJournal(OutputFileSystem& fs, const std::filesystem::path& folder,
                  const std::vector<JournalEntry>& entries) {
  const std::string text = EncodeJournal(entries);
  const std::string journal = Utf8Of(JournalPath(folder));
  // Written in the journal's own folder, so that the rename below stays within one file system and
  // puts the journal in place in one step.
  std::string temp = Utf8Of(folder / (OwnFilePrefix(fs.CurrentProcess()) + "journal.XXXXXX"));
  auto fail = [&](const std::string& what, int error) {
    throw ParseFailure(journal, std::nullopt, what + ": " + std::strerror(error));
  };
  int handle = -1;
  if (const int error = fs.CreateTemp(temp, handle)) fail("cannot create the file", error);
  long written = 0;
  while (written >= 0 && static_cast<std::size_t>(written) < text.size()) {
    const long n = fs.Write(handle, text.data() + written, text.size() - written);
    if (n == -EINTR) continue;
    // A short write moves on by n: of 100 bytes, 60 written leaves 40 for the next turn. A write
    // of 0 bytes becomes -ENOSPC, since the loop would otherwise not end.
    written = n <= 0 ? (n == 0 ? -ENOSPC : n) : written + n;
  }
  // Synced before the rename, so that the journal's name does not come to stand for content not
  // yet stored. The handle is closed even after an error, and the first error is the one reported.
  int error = written < 0 ? static_cast<int>(-written) : fs.Sync(handle);
  const int closeError = fs.Close(handle);
  if (!error) error = closeError;
  if (!error) error = fs.Rename(temp, journal);
  if (error) {
    fs.Remove(temp);
    fail("cannot write the file", error);
  }
  // The rename itself lasts only once the folder is synced. If that fails the journal is taken
  // away again, as the caller is told that writing it failed.
  if (const int syncError = fs.SyncFolder(Utf8Of(folder))) {
    fs.Remove(journal);
    fail("cannot write the file", syncError);
  }
}

bool RollBack(OutputFileSystem& fs, const std::vector<JournalEntry>& entries) {
  bool whole = true;
  // ENOENT passes, as a file already gone needs no undoing. A failed step marks the result but
  // does not stop the later ones.
  auto step = [&](int error) { whole = whole && (error == 0 || error == ENOENT); };
  for (const JournalEntry& e : entries) {
    FileStatus status;
    const bool asideThere = Exists(fs, e.aside, status);
    const bool targetIsNew = Exists(fs, e.target, status) && IsNewFile(status, e);
    // A file set aside proves that the target was moved, whether or not the new one has taken its
    // place. With neither an aside nor a new target, the swap had not reached this entry and the
    // target is left alone.
    if (asideThere)
      step(fs.Rename(e.aside, e.target));  // the old file back over the new one, if it is in
    else if (targetIsNew && !e.existed)
      step(fs.Remove(e.target));
    else if (targetIsNew)
      whole = false;  // the old file is gone: the new one is all there is
    if (Exists(fs, e.temp, status)) step(fs.Remove(e.temp));
  }
  SyncFoldersOf(fs, entries);
  return whole;
}

Recovery RecoverInterruptedCommit(OutputFileSystem& fs, const std::filesystem::path& folder,
                                  std::vector<std::string>& targets) {
  const std::string journal = Utf8Of(JournalPath(folder));
  std::string text;
  FileStatus status;
  if (!Exists(fs, journal, status)) return Recovery::kNothing;
  if (const int error = fs.ReadSmallFile(journal, text))
    throw ParseFailure(journal, std::nullopt,
                       std::string("the journal of an interrupted commit cannot be read: ") +
                           std::strerror(error));
  const auto entries = DecodeJournal(text);
  if (!entries)
    throw ParseFailure(journal, std::nullopt,
                       "the journal of an interrupted commit is damaged; check the outputs named "
                       "in it, then remove it");
  targets.clear();
  for (const JournalEntry& e : *entries) targets.push_back(e.target);

  // The commit can be completed when every new file is still there, not yet swapped in or in.
  bool complete = true;
  // With one entry swapped in, one set aside and one untouched, each new file is still found and
  // the commit goes forward. One new file found at neither name turns the whole commit back.
  for (const JournalEntry& e : *entries) {
    const bool atTemp = Exists(fs, e.temp, status) && IsNewFile(status, e);
    const bool atTarget = Exists(fs, e.target, status) && IsNewFile(status, e);
    complete = complete && (atTemp || atTarget);
  }
  auto fail = [&](const std::string& what, const std::string& file, int error) {
    throw ParseFailure(file, std::nullopt,
                       "cannot " + what + " an interrupted commit: " + std::strerror(error));
  };
  if (!complete) {
    // Throwing here leaves the journal in place, so the next run meets it again.
    if (!RollBack(fs, *entries))
      throw ParseFailure(journal, std::nullopt,
                         "an interrupted commit cannot be undone; check the outputs named in it, "
                         "then remove it");
  } else {
    for (const JournalEntry& e : *entries) {
      // A new file no longer at its temporary name was already swapped in, as the check above
      // found it at the target.
      if (!(Exists(fs, e.temp, status) && IsNewFile(status, e))) continue;
      const bool oldInPlace = Exists(fs, e.target, status);
      // After a stop between the two renames the target is missing and the aside is there, so only
      // the second rename is left. An aside already present is not overwritten.
      if (oldInPlace && !Exists(fs, e.aside, status))
        if (const int error = fs.Rename(e.target, e.aside)) fail("complete", e.target, error);
      if (const int error = fs.Rename(e.temp, e.target)) fail("complete", e.target, error);
    }
    SyncFoldersOf(fs, *entries);
    // The old files go only after the new ones are in place and their folders synced; until then
    // they are what RollBack would restore from.
    for (const JournalEntry& e : *entries)
      if (Exists(fs, e.aside, status)) fs.Remove(e.aside);
  }
  // Last, so that a recovery which is itself interrupted finds the journal and starts over; steps
  // already done are recognised from the files.
  if (const int error = fs.Remove(journal)) fail("end", journal, error);
  fs.SyncFolder(Utf8Of(folder));
  return complete ? Recovery::kCompleted : Recovery::kRolledBack;
}

}  // namespace qel
