// Writing, reading, judging and replaying the commit journal.
#include "commit_journal.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>

#include "output_failure.h"
#include "output_names.h"
#include "utf8_path.h"

namespace qel {

namespace {

// Records a swap of new output files for old ones, and after a crash finishes or reverses it from
// that record. EncodeJournal and DecodeJournal turn entries into text and back, and WriteJournal
// puts the text in place by a rename. InspectJournal decodes the text, compares each entry with
// the files on disk through StateOf, and decides between completing and undoing.
// RecoverInterruptedCommit carries that decision out and removes the journal last, so that a
// recovery which is itself cut off can be taken up again.
constexpr std::string_view kMagic1 = "qeldb commit journal 1\n";
constexpr std::string_view kMagic2 = "qeldb commit journal 2\n";
constexpr std::string_view kEnd = "end\n";
// Decoding refuses a larger count before reading any entry, so a damaged number cannot drive the
// loop.
constexpr std::uint64_t kMostEntries = 16;

// Texts as "LENGTH:BYTES\n", so that a name may hold any byte.
void PutText(std::string& out, std::string_view text) {
  // The length counts bytes: "a.txt" is written as "5:a.txt\n", and the number 16, by way of
  // PutNumber, as "2:16\n".
  out += std::to_string(text.size());
  out += ':';
  out += text;
  out += '\n';
}
void PutNumber(std::string& out, std::uint64_t value) { PutText(out, std::to_string(value)); }

// A cursor over the journal's text. Each read checks what is left before it moves, so at_ stays
// within the text. A failed Text may leave the cursor past the length it read, so a caller must
// give up after a failure and not try another form.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  bool Literal(std::string_view expected) {
    // A mismatch leaves the cursor where it was, which lets DecodeJournal try one magic line and
    // then the other.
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
    // The length comes from the file and may be huge, so it is compared with what is left instead
    // of being added to at_, which could wrap. For "5:a.txt\n" the cursor is at 2 of 8 after the
    // colon: 6 bytes are left, 5 for the name and 1 for the newline.
    if (!Literal(":") || text_.size() - at_ < length || text_.size() - at_ - length < 1 ||
        text_[at_ + length] != '\n')
      return std::nullopt;
    std::string value(text_.substr(at_, length));
    at_ += length + 1;
    return value;
  }
  std::optional<std::uint64_t> Number() {
    const auto text = Text();
    std::uint64_t value = 0;
    if (!text || text->empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must be digits: "12x" stops early, and a value too big for 64 bits gives an
    // error; both are refused.
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
  }
  bool AtEnd() const { return at_ == text_.size(); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

std::string Quoted(std::string_view name) { return "\"" + ShownName(name) + "\""; }

// Why an entry cannot be believed, or nothing.
std::string DamageOf(const JournalEntry& e, const std::vector<std::string>& outputs) {
  // These names are later renamed and removed relative to a folder handle, so one that led
  // elsewhere would let a journal touch files outside that folder.
  for (const std::string* name : {&e.output, &e.target, &e.temp, &e.aside})
    if (!IsPlainName(*name)) return Quoted(*name) + " is not a plain name in its folder";
  if (std::find(outputs.begin(), outputs.end(), e.output) == outputs.end())
    return Quoted(e.output) + " is not an output of this pass";
  // Only an output reached through a link may have a target of another name.
  if (e.folder.empty() && e.target != e.output)
    return Quoted(e.target) + " is not the output it is written for, " + Quoted(e.output);
  // Only the folder's identity is acted on; its path says where it was, for a reader.
  if (!e.folder.empty() && !PathOf(e.folder).is_absolute())
    return "the folder " + Quoted(e.folder) + " is not an absolute path";
  // Recovery removes or renames the temporary, so it has to fit the pattern for this target;
  // otherwise a journal could name an unrelated file.
  if (!IsTemporaryOf(e.temp, e.target))
    return Quoted(e.temp) + " is not a temporary of " + Quoted(e.target);
  // The same derivation as in EntryFor; the two must change together.
  if (e.aside != e.temp + std::string(kAsideSuffix))
    return Quoted(e.aside) + " is not the place " + Quoted(e.target) + " is kept aside";
  return {};
}

// A version-1 entry: absolute paths, all in one folder, taken by their last parts.
bool FromVersion1(Reader& in, JournalEntry& e, std::string& folder, std::string& damage) {
  // Returns false when the fields cannot be read. A readable entry that is refused returns true
  // with damage set, so that the caller can report the particular reason.
  const auto target = in.Text(), temp = in.Text(), aside = in.Text();
  const auto existed = in.Number(), device = in.Number(), inode = in.Number();
  if (!target || !temp || !aside || !existed || !device || !inode || *existed > 1) return false;
  for (const std::string* path : {&*target, &*temp, &*aside}) {
    const std::filesystem::path p = PathOf(*path);
    const std::string parent = Utf8Of(p.parent_path());
    if (!p.is_absolute() || path->find('\0') != std::string::npos) {
      damage = Quoted(*path) + " is not an absolute path";
      return true;
    }
    // The first path of the first entry sets the folder; the caller passes the same string for
    // every entry, so all of them must agree with it.
    if (folder.empty()) folder = parent;
    if (parent != folder) {
      damage = "it names files outside its folder (" + Quoted(*path) + ")";
      return true;
    }
  }
  // The entry's folder stays empty, so these names are resolved in the journal's own folder,
  // wherever the old absolute paths pointed.
  e.target = Utf8Of(PathOf(*target).filename());
  e.output = e.target;
  e.temp = Utf8Of(PathOf(*temp).filename());
  e.aside = Utf8Of(PathOf(*aside).filename());
  e.existed = *existed == 1;
  e.newDevice = *device;
  e.newInode = *inode;
  return true;
}

bool FromVersion2(Reader& in, JournalEntry& e) {
  // The fields are read in the order EncodeJournal writes them.
  auto output = in.Text(), folder = in.Text();
  const auto folderDevice = in.Number(), folderInode = in.Number();
  auto target = in.Text(), temp = in.Text(), aside = in.Text();
  const auto existed = in.Number(), device = in.Number(), inode = in.Number();
  if (!output || !folder || !folderDevice || !folderInode || !target || !temp || !aside ||
      !existed || !device || !inode || *existed > 1)
    return false;
  // Filled by position: the order must be that of JournalEntry's members, where a swap of two
  // strings or two numbers would still compile.
  e = {*output, *folder, *folderDevice, *folderInode, *target,
       *temp,   *aside,  *existed == 1, *device,      *inode};
  return true;
}

std::string JournalShown(const HeldFolder& folder) {
  return Utf8Of(PathOf(folder.Path()) / std::string(kJournalName));
}

[[noreturn]] void Damaged(const HeldFolder& folder, const std::string& reason) {
  throw OutputFailure(JournalShown(folder),
                      "the journal is damaged (" + reason +
                          "); nothing was changed; remove it once you have checked the folder");
}

// Where each entry's files are, looked at without following a link.
struct EntryState {
  // Null when the pass holds no folder matching the entry; the flags below then stay false and say
  // nothing about the disk.
  const HeldFolder* folder = nullptr;
  bool newAtTemp = false;
  bool newAtTarget = false;
  bool targetThere = false;
  bool asideThere = false;  // a regular file: only such a file is ever put back
  bool tempThere = false;
  bool NewThere() const { return newAtTemp || newAtTarget; }
  bool OldThere(const JournalEntry& e) const {
    // The old state can be had back if there was no old file, if it is kept aside, or if the
    // target is still a regular file other than the new one.
    return !e.existed || asideThere || (targetThere && !newAtTarget);
  }
};

// Takes a fresh look at the disk on each call, so the result is out of date once a file of the
// entry is renamed or removed.
EntryState StateOf(OutputFileSystem& fs, const JournalFolders& folders, const JournalEntry& e) {
  EntryState state;
  state.folder = folders.Of(e);
  if (!state.folder) return state;
  const int handle = state.folder->Handle();
  FileStatus status;
  // The new file is known by device and inode, not by name, since a rename changes the name only.
  // This tells whether the swap of this entry has already happened.
  auto isNew = [&] {
    return status.kind == FileKind::kRegular && status.device == e.newDevice &&
           status.inode == e.newInode;
  };
  if (fs.StatusIn(handle, e.temp, status) == 0) {
    // Any regular file at the temporary's name counts here, while newAtTemp also asks for the
    // recorded identity.
    state.tempThere = status.kind == FileKind::kRegular;
    state.newAtTemp = isNew();
  }
  if (fs.StatusIn(handle, e.target, status) == 0) {
    state.targetThere = status.kind == FileKind::kRegular;
    state.newAtTarget = isNew();
  }
  state.asideThere = fs.StatusIn(handle, e.aside, status) == 0 && status.kind == FileKind::kRegular;
  return state;
}

}  // namespace

std::string PendingText(Pending pending) {
  switch (pending) {
    case Pending::kComplete:
      return "an interrupted commit is pending; the next pass completes it (the new set is whole)";
    case Pending::kUndo:
      return "an interrupted commit is pending; the next pass undoes it (the old set is put back)";
    case Pending::kNone:
      break;
  }
  return {};
}

JournalEntry EntryFor(const OutputTarget& t, const std::string& temp, const FileStatus& written) {
  JournalEntry e;
  e.output = t.output;
  // For an output in the journal's own folder the folder fields stay empty and zero, which is how
  // JournalFolders::Of recognizes it.
  if (t.linked) {
    e.folder = t.folder->RealPath();
    e.folderDevice = t.folder->Identity().device;
    e.folderInode = t.folder->Identity().inode;
  }
  e.target = t.name;
  e.temp = temp;
  e.aside = temp + std::string(kAsideSuffix);
  e.existed = t.existed;
  // Taken from the file as written under its temporary name; the numbers still hold once it is
  // renamed to the target.
  e.newDevice = written.device;
  e.newInode = written.inode;
  return e;
}

std::string EncodeJournal(const std::vector<JournalEntry>& entries) {
  // New journals are always of version 2; version 1 is only read. The order of the fields below is
  // the format, and FromVersion2 must match it.
  std::string out(kMagic2);
  PutNumber(out, entries.size());
  for (const JournalEntry& e : entries) {
    PutText(out, e.output);
    PutText(out, e.folder);
    PutNumber(out, e.folderDevice);
    PutNumber(out, e.folderInode);
    PutText(out, e.target);
    PutText(out, e.temp);
    PutText(out, e.aside);
    PutNumber(out, e.existed ? 1 : 0);
    PutNumber(out, e.newDevice);
    PutNumber(out, e.newInode);
  }
  // The closing mark shows that the text was not cut off after the last entry.
  out += kEnd;
  return out;
}

DecodedJournal DecodeJournal(const std::string& text, const std::vector<std::string>& outputs) {
  DecodedJournal decoded;
  Reader in(text);
  const bool version1 = in.Literal(kMagic1);
  if (!version1 && !in.Literal(kMagic2)) {
    decoded.damage = "it is not a commit journal of a version this pass reads";
    return decoded;
  }
  const auto count = in.Number();
  std::string version1Folder;
  // A missing count, zero, or one above the limit skips the loop and is reported by the check
  // after it. A count of 17, for example, leaves no entries, and 0 differs from 17.
  for (std::uint64_t i = 0; count && *count >= 1 && *count <= kMostEntries && i < *count; ++i) {
    JournalEntry e;
    // An unreadable entry ends the loop with fewer entries than the count, which the final check
    // turns into damage.
    if (!(version1 ? FromVersion1(in, e, version1Folder, decoded.damage) : FromVersion2(in, e)))
      break;
    // Set by FromVersion1 when it refused the paths; it has to be looked at before DamageOf
    // overwrites it. After an early return the entries read so far remain, so callers must test
    // damage first.
    if (!decoded.damage.empty()) return decoded;
    decoded.damage = DamageOf(e, outputs);
    if (!decoded.damage.empty()) return decoded;
    // Two entries for one output would contradict each other about which file is the old one.
    for (const JournalEntry& other : decoded.entries)
      if (other.output == e.output) {
        decoded.damage = "it names " + Quoted(e.output) + " twice";
        return decoded;
      }
    decoded.entries.push_back(std::move(e));
  }
  // Bytes after the closing mark are refused too: the text must be exactly one journal.
  if (!count || *count == 0 || decoded.entries.size() != *count || !in.Literal(kEnd) ||
      !in.AtEnd()) {
    decoded.entries.clear();
    decoded.damage = "it is cut short or not in the journal's form";
  }
  return decoded;
}

void WriteJournal(OutputFileSystem& fs, long process, const HeldFolder& folder,
                  const std::vector<JournalEntry>& entries) {
  const std::string text = EncodeJournal(entries);
  const std::string journal = JournalShown(folder);
  // The text is written under a temporary name in the same folder and then renamed, so a reader
  // finds either no journal under its real name or a whole one.
  std::string temp = OwnFilePrefix(process) + "journal.XXXXXX";
  int handle = -1;
  if (const int error = fs.CreateTempIn(folder.Handle(), temp, handle))
    throw OutputFailure(journal, "cannot create the file", error);
  int error = 0;
  // A write may take only part of the text; the next one goes on from done. After an interrupted
  // call the same part is tried again.
  for (std::size_t done = 0; !error && done < text.size();) {
    std::size_t written = 0;
    error = fs.Write(handle, text.data() + done, text.size() - done, written);
    if (error == EINTR) {
      error = 0;
      continue;
    }
    // A disk that takes nothing more without saying why is full.
    if (!error && written == 0) error = ENOSPC;
    done += written;
  }
  // The contents are flushed before the rename; otherwise a crash could leave the journal's name
  // on a file whose bytes never reached the disk.
  if (!error) error = fs.Sync(handle);
  // Closed whether or not the write succeeded, but the earlier error is the one reported.
  const int closeError = fs.Close(handle);
  if (!error) error = closeError;
  if (!error) error = fs.RenameIn(folder.Handle(), temp, std::string(kJournalName));
  if (error) {
    fs.RemoveIn(folder.Handle(), temp);
    throw OutputFailure(journal, "cannot write the file", error);
  }
  // Without this flush the rename itself could be lost in a crash. If it fails, the journal is
  // taken away again, as the caller is told that none was written.
  if (const int syncError = fs.SyncFolderIn(folder.Handle())) {
    fs.RemoveIn(folder.Handle(), std::string(kJournalName));
    throw OutputFailure(journal, "cannot write the file", syncError);
  }
}

void RemoveJournal(OutputFileSystem& fs, const HeldFolder& folder) {
  fs.RemoveIn(folder.Handle(), std::string(kJournalName));
}

void JournalFolders::SyncAll(OutputFileSystem& fs) const {
  // Folders are told apart by the address of their HeldFolder, so targets that share one cause a
  // single flush.
  std::vector<const HeldFolder*> done{&own_};
  fs.SyncFolderIn(own_.Handle());
  for (const OutputTarget& t : targets_)
    if (std::find(done.begin(), done.end(), t.folder) == done.end()) {
      fs.SyncFolderIn(t.folder->Handle());
      done.push_back(t.folder);
    }
}

// The recorded path plays no part in the match. If a link has since been pointed at another
// folder, the identity differs and the result is null, and InspectJournal then rules out both
// completing and undoing.
const HeldFolder* JournalFolders::Of(const JournalEntry& entry) const {
  if (entry.folder.empty()) return &own_;
  for (const OutputTarget& t : targets_)
    if (t.linked && t.output == entry.output && t.name == entry.target &&
        t.folder->Identity().device == entry.folderDevice &&
        t.folder->Identity().inode == entry.folderInode)
      return t.folder;
  return nullptr;
}

JournalFinding InspectJournal(OutputFileSystem& fs, const JournalFolders& folders,
                              const std::vector<std::string>& outputs) {
  const HeldFolder& own = folders.Own();
  const std::string name(kJournalName);
  FileStatus status;
  if (const int error = fs.StatusIn(own.Handle(), name, status)) {
    // No journal is the usual case: the finding has no entries and nothing pending.
    if (error == ENOENT) return {};
    Damaged(own, std::string("it cannot be read: ") + std::strerror(error));
  }
  if (status.kind != FileKind::kRegular) Damaged(own, "it is not a regular file");
  std::string text;
  if (const int error = fs.ReadSmallFileIn(own.Handle(), name, text))
    Damaged(own, std::string("it cannot be read: ") + std::strerror(error));
  DecodedJournal decoded = DecodeJournal(text, outputs);
  // Tested before the entries are taken over, as a damaged journal may still carry some of them.
  if (!decoded.damage.empty()) Damaged(own, decoded.damage);

  JournalFinding finding;
  finding.entries = std::move(decoded.entries);
  // Both start as possible and each entry can rule one out. The set is swapped as a whole, so a
  // single missing new file rules out completing for all outputs, and a single missing old file
  // rules out undoing.
  bool complete = true, undo = true;
  std::string missing;
  auto miss = [&](const std::string& what) { missing += (missing.empty() ? "" : ", ") + what; };
  for (const JournalEntry& e : finding.entries) {
    FileStatus target;
    // A commit in its own folder never leaves a link at an output's name: one there now was put
    // there since, and the journal no longer says what it holds.
    if (e.folder.empty() && fs.StatusIn(own.Handle(), e.target, target) == 0 &&
        target.kind == FileKind::kLink)
      Damaged(own, Quoted(e.target) + " is now a link");
    const EntryState state = StateOf(fs, folders, e);
    if (!state.folder) {
      // With the folder unknown, neither the new nor the old file can be found, so there is
      // nothing more to look at for this entry.
      complete = undo = false;
      miss("the folder " + ShownName(e.folder) + " that " + ShownName(e.output) +
           " led into (it is not that folder now)");
      continue;
    }
    if (!state.NewThere()) {
      complete = false;
      miss("the new " + ShownName(e.output));
    }
    if (!state.OldThere(e)) {
      undo = false;
      miss("the old " + ShownName(e.output));
    }
  }
  if (!complete && !undo)
    throw OutputFailure(JournalShown(own),
                        "an interrupted commit can be neither completed nor undone (missing: " +
                            missing + "); nothing more was changed");
  // Completing wins when both are possible. After a crash right behind the journal's writing, each
  // new file is at its temporary and each old one at its target, and the commit is completed. If
  // one temporary has vanished and the old files remain, it is undone.
  finding.pending = complete ? Pending::kComplete : Pending::kUndo;
  return finding;
}

// Goes on past a failure to restore as many files as it can, and reports it in the result. Each
// entry is judged by where its files are now, so calling it again after a partial run is possible.
bool RollBack(OutputFileSystem& fs, const JournalFolders& folders,
              const std::vector<JournalEntry>& entries) {
  bool whole = true;
  // A file that is already gone counts as done, not as a failure.
  auto step = [&](int error) { whole = whole && (error == 0 || error == ENOENT); };
  for (const JournalEntry& e : entries) {
    const EntryState s = StateOf(fs, folders, e);
    if (!s.folder) {
      whole = false;
      continue;
    }
    const int handle = s.folder->Handle();
    if (s.asideThere)
      step(fs.RenameIn(handle, e.aside, e.target));  // the old file back over the new one
    else if (s.newAtTarget && !e.existed)
      step(fs.RemoveIn(handle, e.target));
    else if (s.newAtTarget)
      whole = false;  // the old file is gone: the new one is all there is
    // If the old file never left its target, this is the only step the entry needs.
    if (s.tempThere) step(fs.RemoveIn(handle, e.temp));
  }
  // Flushed before returning, so that the restored names are on their way to disk before a caller
  // removes the journal.
  folders.SyncAll(fs);
  return whole;
}

JournalFinding RecoverInterruptedCommit(OutputFileSystem& fs, const JournalFolders& folders,
                                        const std::vector<std::string>& outputs) {
  JournalFinding finding = InspectJournal(fs, folders, outputs);
  if (finding.pending == Pending::kNone) return finding;
  const HeldFolder& own = folders.Own();
  // Always throws, so the code after a call to it runs only when the step succeeded. The journal
  // has not been removed at that point.
  auto fail = [&](const std::string& what, int error) {
    throw OutputFailure(JournalShown(own), "cannot " + what +
                                               " an interrupted commit: " + std::strerror(error) +
                                               "; the journal stays for the next pass");
  };
  if (finding.pending == Pending::kUndo) {
    if (!RollBack(fs, folders, finding.entries))
      throw OutputFailure(JournalShown(own),
                          "cannot undo an interrupted commit: an old file could not be put back; "
                          "the journal stays for the next pass");
  } else {
    std::vector<EntryState> states;
    for (const JournalEntry& e : finding.entries) {
      // The reference holds only until the next emplace_back, which may move the vector's
      // contents. The states are kept because the second loop needs their folders, which are not
      // null here: InspectJournal allows completing only when each folder was found.
      const EntryState& s = states.emplace_back(StateOf(fs, folders, e));
      // The new file is then already at its target, because completing requires it to be at one of
      // the two places.
      if (!s.newAtTemp) continue;
      const int handle = s.folder->Handle();
      // A file already kept aside is the old one and must not be overwritten. The target is moved
      // only when nothing is there yet, as after a crash before this entry's first rename.
      if (s.targetThere && !s.asideThere)
        if (const int error = fs.RenameIn(handle, e.target, e.aside)) fail("complete", error);
      if (const int error = fs.RenameIn(handle, e.temp, e.target)) fail("complete", error);
    }
    // The renames are flushed before any old file is deleted; until then the old files are still
    // there beside the new ones.
    folders.SyncAll(fs);
    for (std::size_t i = 0; i < finding.entries.size(); ++i) {
      FileStatus aside;
      const JournalEntry& e = finding.entries[i];
      // Looked up afresh, since the loop above may have just created this file. Failing to remove
      // it does not stop the recovery, as the new set is already in place.
      if (fs.StatusIn(states[i].folder->Handle(), e.aside, aside) == 0 &&
          aside.kind == FileKind::kRegular)
        fs.RemoveIn(states[i].folder->Handle(), e.aside);
    }
  }
  // Comes last: if a crash strikes earlier, the next pass finds the journal, sees the new files at
  // their targets and comes to the same decision.
  if (const int error = fs.RemoveIn(own.Handle(), std::string(kJournalName))) fail("end", error);
  // Makes the removal itself last; otherwise the journal could reappear after a crash and be
  // judged against files changed since.
  fs.SyncFolderIn(own.Handle());
  return finding;
}

}  // namespace qel
