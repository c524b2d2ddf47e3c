// The journal a later pass finds in its output folder: believed only as far as it names the
// folder's own files of a commit, recovered by name wherever the folder now is, and never a way
// to touch a file elsewhere.
#include "commit_journal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#include "cleaner_test_support.h"
#include "interrupt_helpers.h"
#include "output_commit.h"
#include "pass_failure.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;

// The number is picked once, when the program starts, so the scene, the two temporary names below
// and the rows of the tests agree on it. It has to stay above kTemp and kDeletedTemp, which are
// initialised in the order they are written and are built from it.
const std::string kDead = std::to_string(UnusedProcessNumber());
// The shape is the process number, the output's name and a six-character ending. With process 4242
// it reads ".qeldb-4242-dbout.sds.Ab12Cd", and the old file is kept aside under the same name with
// ".old" added.
const std::string kTemp = ".qeldb-" + kDead + "-dbout.sds.Ab12Cd";
const std::string kDeletedTemp = ".qeldb-" + kDead + "-deleted_objects.sds.Zz09yX";

// An output folder as a killed pass left it, beside a folder of files that are not its own.
struct Scene {
  // Declared first because the initialisers of out and outside call dir.Path().
  TempDir dir;
  fs::path out = dir.Path() / "out";
  fs::path outside = dir.Path() / "outside";
  Scene() {
    fs::create_directory(out);
    fs::create_directory(outside);
    // Old contents start with "old " and new ones with "new ", since Describe tells the two sets
    // apart by those openings.
    dir.Write("out/dbout.sds", "old dbout");
    dir.Write("out/deleted_objects.sds", "old deleted");
    dir.Write("out/" + kTemp, "new dbout");
    dir.Write("outside/secret", "secret bytes");
    dir.Write("outside/dbout.sds", "outside dbout");
    // Named like a temporary of "secret", so that the row about a link can journal a file that
    // really exists, with its true identity, and still must not see it moved.
    dir.Write("outside/.qeldb-" + kDead + "-secret.Ab12Cd", "planted bytes");
  }
  // A failed lookup marks the test as failed but does not stop it, so the caller goes on with
  // whatever the status holds.
  FileStatus StatusOf(const fs::path& file) const {
    FileStatus status;
    EXPECT_EQ(OutputFileSystem().Status(file.string(), status), 0) << file;
    return status;
  }
  // The entry a pass would have written for the new dbout.sds at kTemp.
  JournalEntry DboutEntry() const {
    // The identity is read through the name kTemp, so this has to be called before the file is
    // renamed. A rename within the folder keeps device and inode, which is how the entry still
    // fits the new file once it has become dbout.sds.
    const FileStatus made = StatusOf(out / kTemp);
    // The values are positional. The empty folder name and the two zeros stand for an output that
    // lies in the output folder itself; the row about a link fills in those three.
    return {"dbout.sds",    "",   0,           0,         "dbout.sds", kTemp,
            kTemp + ".old", true, made.device, made.inode};
  }
  void Journal(const std::string& text) const { dir.Write("out/.qeldb-journal", text); }
  std::string JournalName() const { return AbsolutePath(out / ".qeldb-journal"); }
};

// The outputs a pass may write, and so the names a journal may speak of. The scene creates no
// deleted_objects.tsv, so one of the three is missing from the start.
std::vector<fs::path> Names(const fs::path& folder) {
  return {folder / "dbout.sds", folder / "deleted_objects.sds", folder / "deleted_objects.tsv"};
}

// A commit's start in folder (what every writing pass does first), or a dry run's look: the
// failure text, or "" when it went through; notices into notices.
std::string Mend(const fs::path& folder, std::vector<std::string>* notices = nullptr,
                 OutputFileSystem* fileSystem = nullptr) {
  OutputFileSystem real;
  try {
    // Constructing the commit is the whole test step: recovery or refusal happens here, and the
    // object goes out of scope at once with no output handed to it.
    OutputCommit commit(fileSystem ? *fileSystem : real, folder, Names(folder), "",
                        {.notice = [&](const std::string&, const std::string& reason) {
                          if (notices) notices->push_back(reason);
                        }});
  } catch (const PassFailure& failure) {
    // Other exception types are not caught, so they fail the test instead of passing for a
    // refusal.
    return failure.what();
  }
  return "";
}
std::string Look(const fs::path& folder, Pending* pending = nullptr) {
  OutputFileSystem real;
  ProcessClock processes;
  try {
    const CommitOutlook outlook = LookAtCommit(real, processes, folder, Names(folder), "");
    // Written only when the look went through. After a refusal the caller's variable keeps the
    // value it had.
    if (pending) *pending = outlook.pending;
  } catch (const PassFailure& failure) {
    return failure.what();
  }
  return "";
}

std::string Damaged(const Scene& s, const std::string& reason) {
  return s.JournalName() + ": the journal is damaged (" + reason +
         "); nothing was changed; remove it once you have checked the folder";
}

// Each row gets a scene of its own, and the dry run and the writing pass must both refuse its
// journal in the same words.
TEST(CommitJournal, AJournalNamingAnythingButTheFolderOwnFilesTouchesNothing) {
  const Scene names;  // for the paths the rows spell
  struct Case {
    const char* what;
    // The journal's text, from the scene; the reason the pass gives for refusing it.
    std::function<std::string(const Scene&)> journal;
    // Built from the scene, not stored as text, because the messages quote paths that differ with
    // each temporary folder.
    std::function<std::string(const Scene&)> failure;
  };
  // Starts from an entry that is valid for the scene and lets the row spoil it, so that a refusal
  // can be put down to what the row changed. The change is captured by value because the returned
  // function is called long after this one has ended.
  auto v2 = [](std::function<void(JournalEntry&, const Scene&)> change) {
    return [change](const Scene& s) {
      JournalEntry e = s.DboutEntry();
      change(e, s);
      return EncodeJournal({e});
    };
  };
  auto damaged = [](std::function<std::string(const Scene&)> reason) {
    return [reason](const Scene& s) { return Damaged(s, reason(s)); };
  };
  // Version 1 stores its values as length, colon, text and newline: "dbout.sds" becomes
  // "9:dbout.sds". The first value is the number of entries; after the three paths come a flag,
  // the device and the inode. The identity here is made up, as these rows are to be refused for
  // their paths.
  auto v1 = [](const fs::path& target, const fs::path& temp, const fs::path& aside) {
    auto text = [](const std::string& t) { return std::to_string(t.size()) + ":" + t + "\n"; };
    return "qeldb commit journal 1\n" + text("1") + text(target.string()) + text(temp.string()) +
           text(aside.string()) + text("1") + text("1") + text("1") + "end\n";
  };
  const Case cases[] = {
      {"the target by an absolute path inside the folder",
       v2([](JournalEntry& e, const Scene& s) { e.target = (s.out / "dbout.sds").string(); }),
       damaged([](const Scene& s) {
         // Where the path leads makes no difference: this one reaches the folder's own dbout.sds
         // and is refused all the same, because the entry has to hold a bare name.
         return "\"" + (s.out / "dbout.sds").string() + "\" is not a plain name in its folder";
       })},
      {"the target by an absolute path outside it, a file to be replaced",
       v2([](JournalEntry& e, const Scene& s) { e.target = (s.outside / "secret").string(); }),
       damaged([](const Scene& s) {
         return "\"" + (s.outside / "secret").string() + "\" is not a plain name in its folder";
       })},
      {"an aside up and out of the folder, a file to be removed or moved in",
       v2([](JournalEntry& e, const Scene&) { e.aside = "../outside/secret"; }),
       damaged([](const Scene&) {
         return std::string("\"../outside/secret\" is not a plain name in its folder");
       })},
      {"\"..\" as the target", v2([](JournalEntry& e, const Scene&) { e.target = ".."; }),
       damaged(
           [](const Scene&) { return std::string("\"..\" is not a plain name in its folder"); })},
      {"a name with a separator",
       v2([](JournalEntry& e, const Scene&) { e.output = e.target = "sub/dbout.sds"; }),
       damaged([](const Scene&) {
         return std::string("\"sub/dbout.sds\" is not a plain name in its folder");
       })},
      {"a control character in a name",
       v2([](JournalEntry& e, const Scene&) { e.output = e.target = "dbout.sds\n"; }),
       damaged([](const Scene&) {
         // The name holds a real newline, while the message must show it as a backslash and an n.
         return std::string("\"dbout.sds\\n\" is not a plain name in its folder");
       })},
      {"a name that is no output of the tool", v2([](JournalEntry& e, const Scene&) {
         // Output, target, temporary and aside are changed together so that they agree with one
         // another. What remains wrong is that "passwd" is not among the names the pass was given.
         e.output = e.target = "passwd";
         e.temp = ".qeldb-1-passwd.Ab12Cd";
         e.aside = e.temp + ".old";
       }),
       damaged(
           [](const Scene&) { return std::string("\"passwd\" is not an output of this pass"); })},
      {"the temporary of another target", v2([](JournalEntry& e, const Scene&) {
         // The aside follows the changed temporary, which leaves the mismatch between temporary
         // and target as the one thing to refuse.
         e.temp = kDeletedTemp;
         e.aside = e.temp + ".old";
       }),
       damaged([](const Scene&) {
         return "\"" + kDeletedTemp + "\" is not a temporary of \"dbout.sds\"";
       })},
      {"an aside that is not its temporary's",
       v2([](JournalEntry& e, const Scene&) { e.aside = "deleted_objects.sds"; }),
       damaged([](const Scene&) {
         // The aside must be the temporary's name with ".old" added. A plain name of another
         // output passes the earlier check on names, yet recovery would take that output for the
         // old dbout.sds.
         return std::string("\"deleted_objects.sds\" is not the place \"dbout.sds\" is kept aside");
       })},
      {"a version-1 journal in its folder naming a temporary outside it",
       [&](const Scene& s) {
         // The target is properly inside the folder and only the temporary and its aside lie
         // outside, so checking the target alone would not be enough.
         const fs::path temp = s.outside / (".qeldb-" + kDead + "-dbout.sds.Ab12Cd");
         return v1(s.out / "dbout.sds", temp, temp.string() + ".old");
       },
       damaged([](const Scene& s) {
         return "it names files outside its folder (\"" +
                (s.outside / (".qeldb-" + kDead + "-dbout.sds.Ab12Cd")).string() + "\")";
       })},
      {"a version-1 journal of relative paths",
       [&](const Scene&) { return v1("dbout.sds", kTemp, kTemp + ".old"); },
       damaged([](const Scene&) { return std::string("\"dbout.sds\" is not an absolute path"); })},
      {"a text in no journal's form",
       [](const Scene&) { return std::string("the journal of a killed pass"); },
       damaged([](const Scene&) {
         return std::string("it is not a commit journal of a version this pass reads");
       })},
      {"a journal cut short",
       [](const Scene& s) {
         const std::string whole = EncodeJournal({s.DboutEntry()});
         // Only the last four characters go, so the opening that tells the version is still whole
         // and the reason differs from that of the row above.
         return whole.substr(0, whole.size() - 4);
       },
       damaged([](const Scene&) {
         return std::string("it is cut short or not in the journal's form");
       })},
      {"an output said to lie past a link that the folder does not hold",
       v2([](JournalEntry& e, const Scene& s) {
         // The folder's device and inode are the true ones, so the entry is well formed and
         // describes a real place. It fails because dbout.sds in the output folder is a plain file
         // and does not lead there.
         const FileStatus folder = s.StatusOf(s.outside);
         e.folder = s.outside.string();
         e.folderDevice = folder.device;
         e.folderInode = folder.inode;
         e.target = "secret";
         e.temp = ".qeldb-" + kDead + "-secret.Ab12Cd";
         e.aside = e.temp + ".old";
         // The identity matches the planted file. A recovery that believed the entry without
         // looking at the link would find its new file and move it over "secret".
         e.newDevice = s.StatusOf(s.outside / e.temp).device;
         e.newInode = s.StatusOf(s.outside / e.temp).inode;
       }),
       [](const Scene& s) {
         // Not reported as damage, since the journal itself reads correctly; it is the folder that
         // no longer fits it.
         return s.JournalName() +
                ": an interrupted commit can be neither completed nor undone (missing: the "
                "folder " +
                s.outside.string() +
                " that dbout.sds led into (it is not that folder now)); nothing more was changed";
       }},
  };
  for (const Case& c : cases) {
    const Scene s;
    s.Journal(c.journal(s));
    // Taken after the journal is written and from the parent of both folders, so the comparison
    // also covers the journal and the files outside.
    const auto before = Snapshot(s.dir.Path());
    const std::string failure = c.failure(s);
    EXPECT_EQ(Look(s.out), failure) << c.what << ": the dry run";
    EXPECT_EQ(Mend(s.out), failure) << c.what << ": the pass";
    EXPECT_EQ(Snapshot(s.dir.Path()), before)
        << c.what << ": a file inside or outside the output folder changed";
  }
}

// Each file of the set in words: "old", "new" or "(none)", and anything else left beside them.
std::string Describe(const fs::path& folder) {
  std::string text;
  for (const char* name : {"dbout.sds", "deleted_objects.sds"}) {
    const fs::path file = folder / name;
    std::string contents = fs::exists(file) ? ReadWholeFile(file) : "(none)";
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test. Other contents are shown in full, so an unexpected file is visible in the
    // failure text.
    if (contents.rfind("old ", 0) == 0) contents = "old";
    if (contents.rfind("new ", 0) == 0) contents = "new";
    text += std::string(name) + " " + contents + "; ";
  }
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // A folder is listed in no fixed order, so an expected text can name one leftover at most.
    if (name != "dbout.sds" && name != "deleted_objects.sds") text += "left: " + name + "; ";
  }
  return text;
}

// Fails the first rename that puts an old file back.
class FailingPutBack : public OutputFileSystem {
 public:
  int RenameIn(int folder, const std::string& from, const std::string& to) override {
    // Moves into an aside name pass through; only a move out of one fails, and only once.
    if (!failed_ && from.ends_with(".old")) {
      failed_ = true;
      return EIO;
    }
    return OutputFileSystem::RenameIn(folder, from, to);
  }

 private:
  bool failed_ = false;
};

TEST(CommitJournal, AnInterruptedCommitIsCompletedOrUndoneAsTheFilesAllowAndSaysWhich) {
  const std::string oldSet = "dbout.sds old; deleted_objects.sds old; ";
  const std::string newSet = "dbout.sds new; deleted_objects.sds new; ";
  // dbout.sds swapped in (its old file aside), deleted_objects.sds's new file at its temporary
  // or, with lostDeleted, gone; journalled. The folder the next pass goes into.
  auto midSwap = [](Scene& s, bool lostDeleted) {
    // Taken before the renames below, while the new file can still be found at kTemp.
    const JournalEntry dbout = s.DboutEntry();
    s.dir.Write("out/" + kDeletedTemp, "new deleted");
    // The identity is read even when the file is about to be deleted, so the journal then asks for
    // a file that really existed and is gone.
    const FileStatus made = s.StatusOf(s.out / kDeletedTemp);
    const JournalEntry deleted{
        "deleted_objects.sds", "",   0,           0,         "deleted_objects.sds", kDeletedTemp,
        kDeletedTemp + ".old", true, made.device, made.inode};
    if (lostDeleted) fs::remove(s.out / kDeletedTemp);
    // The old file has to step aside first, since moving the new one in would otherwise replace
    // it.
    fs::rename(s.out / "dbout.sds", s.out / (kTemp + ".old"));
    fs::rename(s.out / kTemp, s.out / "dbout.sds");
    s.Journal(EncodeJournal({dbout, deleted}));
  };
  auto moved = [](Scene& s) {
    // From here on s.out names nothing, so the test must go on with the returned folder. The
    // journal inside was written before the move.
    fs::rename(s.out, s.dir.Path() / "moved");
    return s.dir.Path() / "moved";
  };
  struct Case {
    const char* what;
    std::function<fs::path(Scene&)> arrange;  // the state a killed pass left; the folder then
    // An empty value also changes what is expected of the pass: it must fail with the told text
    // and leave the files as they were.
    std::optional<Pending> pending;           // what the dry run finds; none: it refuses
    std::string after;                        // the folder once the next pass has begun
    std::function<std::string(const fs::path&)> told;  // its notice, or its failure
  };
  auto notice = [](const std::string& text) { return [text](const fs::path&) { return text; }; };
  const std::string completed =
      "an earlier pass was stopped while it replaced its outputs; its commit was completed: "
      "the new dbout.sds and deleted_objects.sds are in place";
  const std::string undone =
      "an earlier pass was stopped while it replaced its outputs; its commit was undone: the "
      "old dbout.sds and deleted_objects.sds are back in place";
  const Case cases[] = {
      {"half swapped, every new file there",
       [&](Scene& s) {
         // The new dbout.sds is in place and the new deleted_objects.sds is at its temporary, so
         // the new set can be made whole by one more swap.
         midSwap(s, false);
         return s.out;
       },
       Pending::kComplete, newSet, notice(completed)},
      {"half swapped, every new file there, the folder moved since",
       [&](Scene& s) {
         midSwap(s, false);
         return moved(s);
       },
       Pending::kComplete, newSet, notice(completed)},
      {"a version-1 journal, both old files aside, the folder moved since",
       [&](Scene& s) {
         s.dir.Write("out/" + kDeletedTemp, "new deleted");
         auto text = [](const std::string& t) { return std::to_string(t.size()) + ":" + t + "\n"; };
         std::string journal = "qeldb commit journal 1\n" + text("2");
         for (const auto& [target, temp] :
              {std::pair{"dbout.sds", kTemp}, {"deleted_objects.sds", kDeletedTemp}}) {
           const FileStatus made = s.StatusOf(s.out / temp);
           // The paths recorded are absolute and point into the folder as it is named now. After
           // the move they lead nowhere, so recovery has to find the files by their last part in
           // the folder it was given.
           journal += text((s.out / target).string()) + text((s.out / temp).string()) +
                      text((s.out / temp).string() + ".old") + text("1") +
                      text(std::to_string(made.device)) + text(std::to_string(made.inode));
           // Neither output exists under its own name afterwards; the new files wait at their
           // temporaries.
           fs::rename(s.out / target, s.out / (temp + ".old"));
         }
         s.Journal(journal + "end\n");
         return moved(s);
       },
       Pending::kComplete, newSet, notice(completed)},
      {"half swapped, the new deleted_objects.sds lost",
       [&](Scene& s) {
         // The new set cannot be completed, but the old one can: dbout.sds is aside and the old
         // deleted_objects.sds was not moved yet.
         midSwap(s, true);
         return s.out;
       },
       Pending::kUndo, oldSet, notice(undone)},
      {"half swapped, the new deleted_objects.sds and the old dbout.sds lost",
       [&](Scene& s) {
         midSwap(s, true);
         // Now neither set is whole: the old dbout.sds and the new deleted_objects.sds are both
         // gone. The pass must refuse, and the journal stays.
         fs::remove(s.out / (kTemp + ".old"));
         return s.out;
       },
       std::nullopt, "dbout.sds new; deleted_objects.sds old; left: .qeldb-journal; ",
       [](const fs::path& folder) {
         return AbsolutePath(folder / ".qeldb-journal") +
                ": an interrupted commit can be neither completed nor undone (missing: the old "
                "dbout.sds, the new deleted_objects.sds); nothing more was changed";
       }},
  };
  for (const Case& c : cases) {
    Scene s;
    const fs::path folder = c.arrange(s);
    const auto before = Snapshot(s.dir.Path());
    Pending pending = Pending::kNone;
    // The look comes first because the pass that follows mends the folder and would leave nothing
    // to foresee.
    const std::string looked = Look(folder, &pending);
    if (c.pending) {
      EXPECT_EQ(looked, "") << c.what;
      EXPECT_EQ(pending, *c.pending) << c.what << ": the dry run foresees otherwise";
    } else {
      EXPECT_EQ(looked, c.told(folder)) << c.what << ": the dry run";
    }
    EXPECT_EQ(Snapshot(s.dir.Path()), before) << c.what << ": the dry run changed a file";

    std::vector<std::string> notices;
    const std::string failure = Mend(folder, &notices);
    if (c.pending) {
      EXPECT_EQ(failure, "") << c.what;
      // Exactly one notice is expected, with the full wording.
      EXPECT_EQ(notices, std::vector{c.told(folder)}) << c.what;
    } else {
      EXPECT_EQ(failure, c.told(folder)) << c.what;
      EXPECT_EQ(Snapshot(s.dir.Path()), before) << c.what << ": a refused recovery changed a file";
    }
    // The completed and undone rows expect no "left:" part, so the journal, the temporaries and
    // the asides must be gone as well.
    EXPECT_EQ(Describe(folder), c.after) << c.what;
    EXPECT_EQ(ReadWholeFile(s.outside / "secret"), "secret bytes") << c.what;
  }
}

// An identity no file of the folder has, so that a file the journal calls new is surely missing
// (a fixed offset from another file's inode can be a neighbour's when tests run side by side).
std::uint64_t UnusedInodeIn(const fs::path& folder, std::uint64_t near) {
  std::set<std::uint64_t> used;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    FileStatus status;
    if (OutputFileSystem().Status(entry.path().string(), status) == 0) used.insert(status.inode);
  }
  // Starts a little past the given inode and steps over those in use: with near 100 and files at
  // 107 and 108 the result is 109.
  std::uint64_t inode = near + 7;
  while (used.count(inode) != 0) ++inode;
  return inode;
}

TEST(CommitJournal, AnUndoThatFailsKeepsTheJournalAndTheNextPassFinishesIt) {
  Scene s;
  const JournalEntry dbout = s.DboutEntry();
  // The same half-swapped state as in the test above, with the old dbout.sds aside and the new one
  // in its place.
  fs::rename(s.out / "dbout.sds", s.out / (kTemp + ".old"));
  fs::rename(s.out / kTemp, s.out / "dbout.sds");
  // The new deleted_objects.sds never reached the disk: only an undo makes the set whole.
  JournalEntry deleted{"deleted_objects.sds",
                       "",
                       0,
                       0,
                       "deleted_objects.sds",
                       kDeletedTemp,
                       kDeletedTemp + ".old",
                       true,
                       dbout.newDevice,
                       UnusedInodeIn(s.out, dbout.newInode)};
  s.Journal(EncodeJournal({dbout, deleted}));

  FailingPutBack failing;
  // The undo has one file to put back, dbout.sds, and that rename fails. The journal must outlive
  // the failure, since it is what tells the next pass which file belongs where.
  EXPECT_EQ(Mend(s.out, nullptr, &failing),
            s.JournalName() +
                ": cannot undo an interrupted commit: an old file could not be put back; the "
                "journal stays for the next pass");
  EXPECT_TRUE(fs::exists(s.out / ".qeldb-journal"));
  EXPECT_TRUE(fs::exists(s.out / (kTemp + ".old"))) << "the old dbout.sds was lost";

  std::vector<std::string> notices;
  // This pass uses the real file system and has only the kept journal and the aside file to work
  // from.
  EXPECT_EQ(Mend(s.out, &notices), "");
  EXPECT_EQ(Describe(s.out), "dbout.sds old; deleted_objects.sds old; ");
  // Stops the test here if the count is wrong, because the next line reads the first notice.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("its commit was undone"), std::string::npos) << notices[0];
}

}  // namespace
}  // namespace qel::test
