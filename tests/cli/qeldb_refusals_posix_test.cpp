// What the filter pass refuses before it writes, the dry run refuses with the same line, and the
// dry run leaves the folder as it was; a link among the outputs is followed only when it can be
// trusted. POSIX makes the cases: owners given with chown and lchown, a read-only tmpfs, a folder
// path longer than the system takes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database_builder.h"
#include "folder_state.h"
#include "qeldb_runner.h"
#include "test_parser.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kRoot = 0;
constexpr uid_t kFolderOwner = 54321;  // uids no account on the machine uses
constexpr uid_t kStranger = 54322;

const std::string kUnchecked =
    ": warning: unchecked: whether the pass can create its files here (for this user only a write "
    "shows it)";

std::string Database() {
  return sds::DatabaseBuilder()
      .Header()
      .Character({.id = 7, .account = "a"})
      .Ship(7)
      .Record(sds::kNewsTag, "news")
      .Bytes();
}

std::string LinkMadeByAnother(const fs::path& name, uid_t owner) {
  return name.string() + ": cannot replace the file: it is a link made by another user (uid " +
         std::to_string(owner) + ")";
}

std::map<fs::path, FolderState> AgedStates(const std::vector<fs::path>& folders) {
  std::map<fs::path, FolderState> states;
  for (const fs::path& folder : folders) {
    AgeFolder(folder);
    states[folder] = StateOf(folder);
  }
  return states;
}

void ExpectUnchanged(const std::map<fs::path, FolderState>& before, bool timeToo,
                     const std::string& what) {
  for (const auto& [folder, state] : before) {
    const FolderState after = StateOf(folder);
    EXPECT_EQ(after.files, state.files) << what << " changed the files of " << folder;
    if (timeToo) {
      EXPECT_EQ(after.timeNs, state.timeNs)
          << what << " made or removed a file in " << folder << " (a probe, a temporary)";
    }
  }
}

// Removes a test's folder without going into a file system mounted inside it.
class RemovedOnExit {
 public:
  explicit RemovedOnExit(fs::path folder) : folder_(std::move(folder)) {}
  ~RemovedOnExit() {
    [[maybe_unused]] const int status =
        std::system(("rm -rf --one-file-system '" + folder_.string() + "'").c_str());
  }
  RemovedOnExit(const RemovedOnExit&) = delete;
  RemovedOnExit& operator=(const RemovedOnExit&) = delete;

 private:
  fs::path folder_;
};

// A small tmpfs on a folder of the test's own, unmounted however the test ends.
class SmallTmpfs {
 public:
  explicit SmallTmpfs(fs::path at) : at_(std::move(at)) {
    if (::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=1m") != 0) error_ = errno;
  }
  ~SmallTmpfs() {
    if (!error_ && ::umount2(at_.c_str(), 0) != 0) ::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;
  int Error() const { return error_; }
  int MakeReadOnly() const {
    return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m") ? errno : 0;
  }

 private:
  fs::path at_;
  int error_ = 0;
};

// The folder's mode, put back however the test ends.
class ModeFor {
 public:
  ModeFor(fs::path folder, fs::perms mode) : folder_(std::move(folder)) {
    fs::permissions(folder_, mode);
  }
  ~ModeFor() {
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  ModeFor(const ModeFor&) = delete;
  ModeFor& operator=(const ModeFor&) = delete;

 private:
  fs::path folder_;
};

struct OpenFolder {
  int fd = -1;
  ~OpenFolder() {
    if (fd >= 0) ::close(fd);
  }
};

// Makes folders inside `base`, each opened by its name relative to the one before, so that no call
// sees the whole path, until the path from `base` is `length` characters long. Returns the
// deepest one, open.
std::shared_ptr<OpenFolder> DeepFolder(const fs::path& base, std::size_t length,
                                       std::string& path) {
  auto folder = std::make_shared<OpenFolder>();
  folder->fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  path = base.string();
  while (folder->fd >= 0 && path.size() < length) {
    const std::size_t left = length - path.size() - 1;  // after the '/'
    // The last step takes what is left whole; no step is under 50 or over 250 characters.
    const std::size_t step = left <= 250 ? left : 200;
    const std::string name(step, 'd');
    if (::mkdirat(folder->fd, name.c_str(), 0755) != 0) return nullptr;
    const int next = ::openat(folder->fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(folder->fd);
    folder->fd = next;
    path += "/" + name;
  }
  return folder->fd >= 0 ? folder : nullptr;
}

bool WriteAt(int folder, const char* name, const std::string& bytes) {
  const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool whole = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return ::close(fd) == 0 && whole;
}

// One refusal, set up in a fresh folder.
struct Scene {
  std::string input;
  std::string out;                          // --out as given
  std::string line;                         // what both commands print, the whole of standard error
  std::vector<fs::path> watched;            // folders the commands must leave as they were
  std::string skip;                         // why the case cannot be made here, when it cannot
  std::vector<std::shared_ptr<void>> held;  // mounts and open folders, let go after the case
};

struct Refusal {
  const char* name;
  Scene (*setUp)(const fs::path& dir);
};

// An output folder holding an old dbout.sds, and the input beside it.
Scene Plain(const fs::path& dir) {
  const fs::path out = dir / "out";
  fs::create_directory(out);
  std::ofstream(out / "dbout.sds") << "old dbout";
  std::ofstream(dir / "campaign.sds", std::ios::binary) << Database();
  return {.input = (dir / "campaign.sds").string(), .out = out.string(), .watched = {out, dir}};
}

// Makes the folder read-only for the running user, its files kept: for root a tmpfs mounted on it
// and then made read-only, held by the scene; for others its mode. Returns the reason the
// commands give, or sets the scene's skip.
std::string MakeReadOnly(Scene& s, const fs::path& folder) {
  if (::geteuid() != kRoot) {
    s.held.push_back(std::make_shared<ModeFor>(folder, static_cast<fs::perms>(0555)));
    return std::strerror(EACCES);
  }
  std::map<fs::path, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    files[entry.path().filename()] = ReadWholeFile(entry.path());
  auto mount = std::make_shared<SmallTmpfs>(folder);
  if (mount->Error()) {
    s.skip = std::string("cannot mount a tmpfs: ") + std::strerror(mount->Error());
    return "";
  }
  s.held.push_back(mount);
  for (const auto& [name, bytes] : files) std::ofstream(folder / name, std::ios::binary) << bytes;
  if (const int error = mount->MakeReadOnly()) {
    s.skip = std::string("cannot make the tmpfs read-only: ") + std::strerror(error);
    return "";
  }
  return std::strerror(EROFS);
}

// The output, in the output folder, is a link another user made to a file of that user's.
Scene LinkOfAnotherUser(const fs::path& dir, const std::string& output) {
  Scene s = Plain(dir);
  if (::geteuid() != kRoot) {
    s.skip = "only root can give a link to another user";
    return s;
  }
  const fs::path link = dir / "out" / output, target = dir / "far" / "target";
  fs::create_directory(dir / "far");
  std::ofstream(target) << "old target";
  fs::remove(link);
  fs::create_symlink(target, link);
  EXPECT_EQ(::lchown(link.c_str(), kStranger, kStranger), 0);
  EXPECT_EQ(::chown(target.c_str(), kStranger, kStranger), 0);
  s.line = LinkMadeByAnother(link, kStranger);
  s.watched.push_back(dir / "far");
  return s;
}

const Refusal kRefusals[] = {
    // The input is the folder's own dbout.sds: the pass would write over what it reads.
    {"InputIsTheFoldersDbout",
     [](const fs::path& dir) {
       Scene s = Plain(dir);
       std::ofstream(dir / "out" / "dbout.sds", std::ios::binary) << Database();
       s.input = (dir / "out" / "dbout.sds").string();
       s.line = s.input + ": is the input file itself; it is never written over";
       return s;
     }},
    // The same, the input named by a link to that dbout.sds.
    {"InputIsALinkToTheFoldersDbout",
     [](const fs::path& dir) {
       Scene s = Plain(dir);
       std::ofstream(dir / "out" / "dbout.sds", std::ios::binary) << Database();
       fs::create_symlink(dir / "out" / "dbout.sds", dir / "alias.sds");
       s.input = (dir / "alias.sds").string();
       s.line = (dir / "out" / "dbout.sds").string() +
                ": is the input file itself; it is never written over";
       return s;
     }},
    // The folder's dbout.sds is a link of this user's to the input.
    {"FoldersDboutIsALinkToTheInput",
     [](const fs::path& dir) {
       Scene s = Plain(dir);
       fs::remove(dir / "out" / "dbout.sds");
       fs::create_symlink("../campaign.sds", dir / "out" / "dbout.sds");
       s.line = (dir / "out" / "dbout.sds").string() +
                ": is the input file itself; it is never written over";
       return s;
     }},
    // The input is a second name (a hard link) of the folder's dbout.sds.
    {"InputIsAHardLinkOfTheFoldersDbout",
     [](const fs::path& dir) {
       Scene s = Plain(dir);
       std::ofstream(dir / "out" / "dbout.sds", std::ios::binary) << Database();
       fs::create_hard_link(dir / "out" / "dbout.sds", dir / "second.sds");
       s.input = (dir / "second.sds").string();
       s.line = (dir / "out" / "dbout.sds").string() +
                ": is the input file itself; it is never written over";
       return s;
     }},
    {"DboutIsAFolder",
     [](const fs::path& dir) {
       Scene s = Plain(dir);
       fs::remove(dir / "out" / "dbout.sds");
       fs::create_directory(dir / "out" / "dbout.sds");
       s.line = (dir / "out" / "dbout.sds").string() +
                ": cannot replace the file: " + std::strerror(EISDIR);
       return s;
     }},
    {"DboutIsAFifo",
     [](const fs::path& dir) {
       Scene s = Plain(dir);
       fs::remove(dir / "out" / "dbout.sds");
       EXPECT_EQ(::mkfifo((dir / "out" / "dbout.sds").c_str(), 0644), 0);
       s.line = (dir / "out" / "dbout.sds").string() +
                ": cannot replace the file: it is not a regular file";
       return s;
     }},
    // Two outputs that are one file: the second would be all it held.
    {"TwoOutputsAreOneFile",
     [](const fs::path& dir) {
       Scene s = Plain(dir);
       fs::create_hard_link(dir / "out" / "dbout.sds", dir / "out" / "deleted_objects.sds");
       s.line = (dir / "out" / "deleted_objects.sds").string() + ": is the same file as " +
                (dir / "out" / "dbout.sds").string() + "; the two outputs must be two files";
       return s;
     }},
    // A chain of links that comes back on itself.
    {"DboutIsALinkThatLoops",
     [](const fs::path& dir) {
       Scene s = Plain(dir);
       fs::remove(dir / "out" / "dbout.sds");
       fs::create_symlink("loop-a", dir / "out" / "dbout.sds");
       fs::create_symlink("loop-b", dir / "out" / "loop-a");
       fs::create_symlink("loop-a", dir / "out" / "loop-b");
       s.line = (dir / "out" / "dbout.sds").string() +
                ": cannot follow the link: " + std::strerror(ELOOP);
       return s;
     }},
    // A link of this user's into a folder that is not there.
    {"DboutLeadsIntoAMissingFolder",
     [](const fs::path& dir) {
       Scene s = Plain(dir);
       fs::remove(dir / "out" / "dbout.sds");
       fs::create_symlink("../gone/target.sds", dir / "out" / "dbout.sds");
       s.line =
           (dir / "gone").string() + ": the output folder cannot be used: " + std::strerror(ENOENT);
       return s;
     }},
    {"FolderMissing",
     [](const fs::path& dir) {
       Scene s = Plain(dir);
       s.out = (dir / "none").string();
       s.line = s.out +
                ": the output folder cannot be used: No such file or directory (create the "
                "folder first)";
       return s;
     }},
    {"FolderIsAFile",
     [](const fs::path& dir) {
       Scene s = Plain(dir);
       std::ofstream(dir / "file") << "a file";
       s.out = (dir / "file").string();
       s.line = s.out + ": the output folder cannot be used: Not a directory";
       return s;
     }},
    // A folder that is there, whose absolute path is longer than the system takes.
    {"FolderPathTooLong",
     [](const fs::path& dir) {
       Scene s = Plain(dir);
       const auto deep = DeepFolder(dir, 4200, s.out);
       if (!deep || !WriteAt(deep->fd, "dbout.sds", "old dbout")) {
         s.skip = std::string("cannot make a deep folder: ") + std::strerror(errno);
         return s;
       }
       s.line = s.out + ": the output folder cannot be used: File name too long";
       // Looked at through the open folder: its path cannot be named.
       s.watched = {"/proc/self/fd/" + std::to_string(deep->fd), dir};
       s.held.push_back(deep);
       return s;
     }},
    // Read-only for every user: a tmpfs mounted read-only for root, whom no mode stops.
    {"FolderCannotBeWritten",
     [](const fs::path& dir) {
       Scene s = Plain(dir);
       s.line = s.out + ": the output folder cannot be written: " + MakeReadOnly(s, dir / "out");
       return s;
     }},
    // A trusted link into a folder that cannot be written: refused as the output folder is.
    {"DboutLeadsIntoAFolderThatCannotBeWritten",
     [](const fs::path& dir) {
       Scene s = Plain(dir);
       fs::create_directory(dir / "far");
       std::ofstream(dir / "far" / "target.sds") << "old target";
       fs::remove(dir / "out" / "dbout.sds");
       fs::create_symlink("../far/target.sds", dir / "out" / "dbout.sds");
       s.watched.push_back(dir / "far");
       s.line = (dir / "far").string() +
                ": the output folder cannot be written: " + MakeReadOnly(s, dir / "far");
       return s;
     }},
    {"JournalDamaged",
     [](const fs::path& dir) {
       Scene s = Plain(dir);
       std::ofstream(dir / "out" / ".qeldb-journal") << "\x01\x02 not a journal \xff";
       s.line = s.out +
                "/.qeldb-journal: the journal is damaged (it is not a commit journal of a version "
                "this pass reads); nothing was changed; remove it once you have checked the folder";
       return s;
     }},
    // dbout.sds, or the manifest, is a link another user made in a folder of root's.
    {"DboutIsALinkMadeByAnotherUser",
     [](const fs::path& dir) { return LinkOfAnotherUser(dir, "dbout.sds"); }},
    {"ManifestIsALinkMadeByAnotherUser",
     [](const fs::path& dir) { return LinkOfAnotherUser(dir, "deleted_objects.tsv"); }},
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class RefusedAlike : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedAlike, ByThePassAndItsDryRunWhichChangesNothing) {
  TempDir dir;
  const RemovedOnExit removed(dir.Path());
  const Scene scene = GetParam().setUp(dir.Path());
  if (!scene.skip.empty()) GTEST_SKIP() << scene.skip;
  const auto before = AgedStates(scene.watched);

  struct Run {
    const char* what;
    std::vector<std::string> args;
    bool timeToo;  // the real pass may make and remove a probe file: its time is not compared
  } const runs[] = {
      {"the dry run", {"filter", scene.input, "--dry-run", "--out", scene.out}, true},
      {"the dry run with --json",
       {"filter", scene.input, "--dry-run", "--json", "--out", scene.out},
       true},
      {"the real pass", {"filter", scene.input, "--out", scene.out}, false},
  };
  for (const Run& run : runs) {
    const QeldbResult r = Qeldb(run.args);
    EXPECT_EQ(r.code, 1) << run.what << " did not refuse with exit 1:\n" << r.err;
    EXPECT_EQ(r.err, scene.line + "\n") << run.what << " refused with another line";
    EXPECT_EQ(r.out, "") << run.what << " printed on standard output";
    ExpectUnchanged(before, run.timeToo, run.what);
  }
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedAlike, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// The bound of the row above: a folder whose absolute path the system still takes is used, though
// the absolute names of the files in it are too long.
TEST(QeldbFolders, AFolderWhosePathIsJustShortEnoughIsUsed) {
  TempDir dir;
  const RemovedOnExit removed(dir.Path());
  const std::string input = dir.Write("campaign.sds", Database()).string();
  std::string out;
  const auto deep = DeepFolder(dir.Path(), PATH_MAX - 1, out);
  ASSERT_TRUE(deep) << "cannot make a deep folder: " << std::strerror(errno);
  ASSERT_EQ(out.size(), std::size_t{PATH_MAX - 1});
  const fs::path seen = "/proc/self/fd/" + std::to_string(deep->fd);
  const auto before = AgedStates({seen});

  const QeldbResult dry = Qeldb({"filter", input, "--dry-run", "--out", out});
  EXPECT_EQ(dry.code, 0) << "the dry run refused a folder it can open:\n" << dry.err;
  ExpectUnchanged(before, true, "the dry run");

  const QeldbResult real = Qeldb({"filter", input, "--quiet", "--out", out});
  EXPECT_EQ(real.code, 0) << "the pass refused a folder it can open:\n" << real.err;
  for (const char* name : {"dbout.sds", "deleted_objects.sds", "deleted_objects.tsv"})
    EXPECT_TRUE(fs::exists(seen / name)) << "the pass did not write " << name;
}

// The folders of the link cases: out (the output folder, where dbout.sds is a link), mid (where a
// second hop lies) and far (where the chain ends in target.sds).
struct LinkCase {
  const char* what;
  uid_t outOwner = kRoot;
  uid_t linkOwner = kRoot;         // of out/dbout.sds
  std::optional<uid_t> secondHop;  // of mid/hop.sds, when dbout.sds leads there first
  uid_t midOwner = kRoot;
  uid_t farOwner = kRoot;
  std::optional<uid_t> targetOwner;  // none: target.sds is not there yet
  std::optional<uid_t> refusedAs;    // none: the link is followed
};

TEST(QeldbLinks, OnlyTrustedLinksAreFollowedAndARefusalWritesNothing) {
  if (::geteuid() != kRoot) GTEST_SKIP() << "only root can give links and folders to other users";
  const LinkCase cases[] = {
      {.what = "a link of the running user's, to another user's file",
       .farOwner = kFolderOwner,
       .targetOwner = kFolderOwner},
      {.what = "a link of the folder's owner, to a file of that owner's",
       .outOwner = kFolderOwner,
       .linkOwner = kFolderOwner,
       .targetOwner = kFolderOwner},
      {.what = "a link of the folder's owner, to a file of root's",
       .outOwner = kFolderOwner,
       .linkOwner = kFolderOwner,
       .targetOwner = kRoot,
       .refusedAs = kFolderOwner},
      {.what = "a link of the folder's owner, to a file not there yet in a folder of that owner's",
       .outOwner = kFolderOwner,
       .linkOwner = kFolderOwner,
       .farOwner = kFolderOwner},
      {.what = "a link of the folder's owner, to a file not there yet in a folder of root's",
       .outOwner = kFolderOwner,
       .linkOwner = kFolderOwner,
       .refusedAs = kFolderOwner},
      {.what = "a link of another user's in a folder of the folder owner's, to its maker's file",
       .outOwner = kFolderOwner,
       .linkOwner = kStranger,
       .farOwner = kStranger,
       .targetOwner = kStranger,
       .refusedAs = kStranger},
      {.what = "a link of another user's in a folder of root's",
       .linkOwner = kStranger,
       .targetOwner = kStranger,
       .refusedAs = kStranger},
      {.what = "a chain whose first hop is root's and whose second another user made",
       .secondHop = kStranger,
       .targetOwner = kRoot,
       .refusedAs = kStranger},
      {.what = "a chain of the folder owner's, each hop in a folder of that owner's",
       .outOwner = kFolderOwner,
       .linkOwner = kFolderOwner,
       .secondHop = kFolderOwner,
       .midOwner = kFolderOwner,
       .targetOwner = kFolderOwner},
      {.what = "a chain of the folder owner's whose second hop lies in a folder of root's",
       .outOwner = kFolderOwner,
       .linkOwner = kFolderOwner,
       .secondHop = kFolderOwner,
       .targetOwner = kFolderOwner,
       .refusedAs = kFolderOwner},
  };
  TempDir reference;
  const std::string database = Database();
  const std::string referenceInput = reference.Write("campaign.sds", database).string();
  ASSERT_EQ(Qeldb({"filter", referenceInput, "--quiet", "--out", reference.Path().string()}).code,
            0);
  const std::string dbout = ReadWholeFile(reference.Path() / "dbout.sds");

  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string input = dir.Write("campaign.sds", database).string();
    const fs::path out = dir.Path() / "out", mid = dir.Path() / "mid", far = dir.Path() / "far";
    for (const fs::path& folder : {out, mid, far}) fs::create_directory(folder);
    const fs::path link = out / "dbout.sds", hop = mid / "hop.sds", target = far / "target.sds";
    if (c.targetOwner) {
      std::ofstream(target) << "old target";
      ASSERT_EQ(::chown(target.c_str(), *c.targetOwner, *c.targetOwner), 0);
    }
    fs::create_symlink(c.secondHop ? hop : target, link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    if (c.secondHop) {
      fs::create_symlink(target, hop);
      ASSERT_EQ(::lchown(hop.c_str(), *c.secondHop, *c.secondHop), 0);
    }
    ASSERT_EQ(::chown(out.c_str(), c.outOwner, c.outOwner), 0);
    ASSERT_EQ(::chown(mid.c_str(), c.midOwner, c.midOwner), 0);
    ASSERT_EQ(::chown(far.c_str(), c.farOwner, c.farOwner), 0);
    const auto before = AgedStates({out, mid, far});

    const QeldbResult dry = Qeldb({"filter", input, "--dry-run", "--out", out.string()});
    const std::string refusal = c.refusedAs ? LinkMadeByAnother(link, *c.refusedAs) : "";
    if (c.refusedAs) {
      EXPECT_EQ(dry.code, 1) << "the dry run did not refuse:\n" << dry.err;
      EXPECT_EQ(dry.err, refusal + "\n") << "the dry run refused otherwise";
    } else {
      EXPECT_EQ(dry.code, 0) << "the dry run refused a trusted link:\n" << dry.err;
      EXPECT_EQ(dry.err, out.string() + kUnchecked + "\n") << "the dry run told more";
    }
    ExpectUnchanged(before, true, "the dry run");

    const QeldbResult real = Qeldb({"filter", input, "--quiet", "--out", out.string()});
    if (c.refusedAs) {
      EXPECT_EQ(real.code, 1) << "the pass did not refuse:\n" << real.err;
      EXPECT_EQ(real.err, refusal + "\n") << "the pass refused otherwise than the dry run";
      EXPECT_EQ(real.out, "") << "the refused pass printed on standard output";
      ExpectUnchanged(before, false, "the refused pass");
      continue;
    }
    ASSERT_EQ(real.code, 0) << "the pass refused a trusted link:\n" << real.err;
    EXPECT_EQ(ReadWholeFile(target), dbout) << "the file the link leads to did not get dbout.sds";
    EXPECT_TRUE(fs::is_symlink(link)) << "the link was replaced by a file";
    EXPECT_EQ(fs::read_symlink(link), c.secondHop ? hop : target) << "the link leads elsewhere now";
    if (c.secondHop) {
      EXPECT_EQ(fs::read_symlink(hop), target) << "the second hop leads elsewhere";
    }
    for (const char* name : {"deleted_objects.sds", "deleted_objects.tsv"})
      EXPECT_TRUE(fs::is_regular_file(out / name)) << name << " is not in the output folder";
    struct stat written {};
    ASSERT_EQ(::stat(target.c_str(), &written), 0);
    if (c.targetOwner) {
      EXPECT_EQ(written.st_uid, *c.targetOwner) << "the replaced file did not keep its owner";
    }
  }
}

// A link is judged and followed where the system finds it, also when the output folder is named
// through a link to a folder: there "x/.." is not the folder that holds x. In dir, deep/out is
// the output folder, deep/far/target.sds the file its links lead to, outlink a link to deep/out
// and far/target.sds a file no link leads to.
TEST(QeldbLinks, ALinkIsJudgedAndFollowedWhereTheSystemFindsIt) {
  struct Case {
    const char* what;
    const char* out;       // --out, in dir
    const char* linkAt;    // the link dbout.sds, in dir
    const char* linkText;  // leading to deep/far/target.sds
    uid_t linkOwner = ::geteuid();
    std::optional<uid_t> refusedAs;
    bool needsRoot = false;
  } const cases[] = {
      {.what = "a link of this user's, up and down again from a folder named through a link",
       .out = "outlink",
       .linkAt = "deep/out/dbout.sds",
       .linkText = "../far/target.sds"},
      {.what = "another user's link in a folder named as a link's '..'",
       .out = "outlink/..",
       .linkAt = "deep/dbout.sds",
       .linkText = "far/target.sds",
       .linkOwner = kStranger,
       .refusedAs = kStranger,
       .needsRoot = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && ::geteuid() != kRoot) continue;  // only root gives a link to another user
    TempDir dir;
    const fs::path& d = dir.Path();
    const std::string input = dir.Write("campaign.sds", Database()).string();
    for (const char* folder : {"deep/out", "deep/far", "far"}) fs::create_directories(d / folder);
    fs::create_symlink("deep/out", d / "outlink");
    std::ofstream(d / "deep/far/target.sds") << "old target";
    std::ofstream(d / "far/target.sds") << "no link leads here";
    const fs::path link = d / c.linkAt;
    fs::create_symlink(c.linkText, link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    // Named the same way lexically, a link of this user's that leads to the other file.
    if (c.refusedAs) fs::create_symlink("far/target.sds", d / "dbout.sds");
    const std::string out = (d / c.out).string();
    const auto before = AgedStates({d / "deep/out", d / "deep", d / "deep/far", d / "far", d});

    const QeldbResult dry = Qeldb({"filter", input, "--dry-run", "--out", out});
    const QeldbResult real = Qeldb({"filter", input, "--quiet", "--out", out});
    EXPECT_EQ(ReadWholeFile(d / "far/target.sds"), "no link leads here")
        << "the pass wrote a file that no link of its outputs leads to";
    if (c.refusedAs) {
      const std::string line = LinkMadeByAnother(out + "/dbout.sds", *c.refusedAs) + "\n";
      EXPECT_EQ(dry.err, line) << "the dry run did not refuse the link it would follow";
      EXPECT_EQ(real.err, line) << "the pass did not refuse the link it would follow";
      ExpectUnchanged(before, false, "the refused pass");
      continue;
    }
    EXPECT_EQ(dry.code, 0) << "the dry run refused a trusted link:\n" << dry.err;
    EXPECT_EQ(real.code, 0) << "the pass refused a trusted link:\n" << real.err;
    EXPECT_NE(ReadWholeFile(d / "deep/far/target.sds"), "old target")
        << "the file the link leads to did not get dbout.sds";
  }
}

// The export follows its path's link on the same terms.
TEST(QeldbLinks, ThePlayerExportFollowsOnlyATrustedLink) {
  if (::geteuid() != kRoot) GTEST_SKIP() << "only root can give a link to another user";
  const std::string database = Database();
  struct Case {
    const char* what;
    uid_t linkOwner;
    bool refused;
  } const cases[] = {
      {"a link of the running user's", kRoot, false},
      {"a link another user made", kStranger, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string input = dir.Write("campaign.sds", database).string();
    const QeldbResult shown = Qeldb({"players", input, "--out", "-"});
    ASSERT_EQ(shown.code, 0) << shown.err;
    const fs::path out = dir.Path() / "exports", far = dir.Path() / "far";
    fs::create_directory(out);
    fs::create_directory(far);
    const fs::path link = out / "players.xls", target = far / "players.xls";
    std::ofstream(target) << "old export";
    fs::create_symlink(target, link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    const auto before = AgedStates({out, far});

    const QeldbResult r = Qeldb({"players", input, "--out", link.string()});
    if (!c.refused) {
      EXPECT_EQ(r.code, 0) << "the export refused a trusted link:\n" << r.err;
      EXPECT_EQ(ReadWholeFile(target), shown.out) << "the file the link leads to lacks the export";
      EXPECT_TRUE(fs::is_symlink(link)) << "the link was replaced by a file";
      continue;
    }
    EXPECT_EQ(r.code, 1) << "the export did not refuse:\n" << r.err;
    EXPECT_EQ(r.err, LinkMadeByAnother(link, c.linkOwner) + "\n") << "the export refused otherwise";
    ExpectUnchanged(before, false, "the refused export");
  }
}

}  // namespace
}  // namespace qel::test
