// The two output files of a clean: written whole, replaced together, links and modes kept, never
// over the input, and faults that leave the old files as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>

#include "cleaner_test_support.h"
#include "database_builder.h"
#include "parse_failure.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;

const std::string kHeader = sds::HeaderBytes({});

// A small clean with something in both files.
const std::string kKept = kHeader + sds::CharacterRecord({.id = 1}) + sds::ShipRecord(1);
const std::string kDropped = sds::FramedRecord(sds::kNewsTag, "headline");
const std::string kInput = kKept + kDropped;

enum class Op { kNone, kCreate, kSync, kRenameAside, kRename, kCanWrite };

// One fault in the file operations of a clean.
struct Fault {
  // Bytes that reach the disk before writes fail (the manifest and the journal count one each).
  std::optional<std::size_t> writeBudget;
  long pastBudget = -ENOSPC;  // what a write returns once the budget is spent
  bool interruptFirstWrite = false;
  std::optional<std::size_t> corruptAt;  // this byte of the output named by file reaches the disk
                                         // changed
  Op op = Op::kNone;                     // this operation fails once, on the output named by file
  std::string file;
  int error = 0;
};

class FaultyFileSystem : public OutputFileSystem {
 public:
  explicit FaultyFileSystem(Fault fault) : fault_(std::move(fault)) {}

  int CreateTemp(std::string& pathTemplate, int& fd) override {
    // ".qeldb-PID-NAME.XXXXXX" beside the target
    std::string output = fs::path(pathTemplate).filename().string();
    output = output.substr(output.find('-', 7) + 1);
    output = output.substr(0, output.size() - 7);
    if (Hits(Op::kCreate, output)) return fault_.error;
    const int error = OutputFileSystem::CreateTemp(pathTemplate, fd);
    if (!error) outputOf_[fd] = output;
    return error;
  }
  long Write(int fd, const char* data, std::size_t size) override {
    const std::size_t at = written_[fd];
    written_[fd] += size;
    return Faulty(fd, data, size, at,
                  [&](const char* d, std::size_t n) { return OutputFileSystem::Write(fd, d, n); });
  }
  long WriteAt(int fd, const char* data, std::size_t size, std::int64_t offset) override {
    return Faulty(
        fd, data, size, static_cast<std::size_t>(offset),
        [&](const char* d, std::size_t n) { return OutputFileSystem::WriteAt(fd, d, n, offset); });
  }
  int Sync(int fd) override {
    return Hits(Op::kSync, outputOf_[fd]) ? fault_.error : OutputFileSystem::Sync(fd);
  }
  int Rename(const std::string& from, const std::string& to) override {
    if (Hits(Op::kRenameAside, fs::path(from).filename().string()) ||
        Hits(Op::kRename, fs::path(to).filename().string()))
      return fault_.error;
    return OutputFileSystem::Rename(from, to);
  }
  int CanWrite(const std::string& folder) override {
    return Hits(Op::kCanWrite, "") ? fault_.error : OutputFileSystem::CanWrite(folder);
  }

 private:
  // One write of size bytes that land at offset at of the file, through write.
  template <typename Write>
  long Faulty(int fd, const char* data, std::size_t size, std::size_t at, Write write) {
    if (fault_.corruptAt && outputOf_[fd] == fault_.file) {
      std::string changed(data, size);
      if (*fault_.corruptAt >= at && *fault_.corruptAt - at < size)
        changed[*fault_.corruptAt - at] ^= 0x20;
      return write(changed.data(), size);
    }
    if (fault_.interruptFirstWrite && !interrupted_) {
      interrupted_ = true;
      return -EINTR;
    }
    if (!fault_.writeBudget) return write(data, size);
    if (*fault_.writeBudget == 0) return fault_.pastBudget;
    if (outputOf_[fd] == "journal" || outputOf_[fd] == "deleted_objects.tsv") {
      --*fault_.writeBudget;
      return write(data, size);
    }
    const long n = write(data, std::min(size, *fault_.writeBudget));
    if (n > 0) *fault_.writeBudget -= static_cast<std::size_t>(n);
    return n;
  }

  bool Hits(Op op, const std::string& file) {
    if (fired_ || op != fault_.op || file != fault_.file) return false;
    fired_ = true;
    return true;
  }

  Fault fault_;
  bool fired_ = false;
  bool interrupted_ = false;
  std::map<int, std::string> outputOf_;
  std::map<int, std::size_t> written_;
};

// Sets the umask for one test and puts the old one back.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t old_;
};

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// A pass over kInput into dir through fileSystem; the failure text, or "" when it went through.
std::string CleanInto(const TempDir& dir, std::shared_ptr<OutputFileSystem> fileSystem,
                      RecordingSurface& surface, const fs::path& folder = {}) {
  TestCleaner cleaner(&surface, std::move(fileSystem));
  cleaner.Init(&surface, &surface, "db.sds");
  cleaner.SetOutputFolder(folder.empty() ? dir.Path() : folder);
  try {
    cleaner.ParseBytes("FilterDB", kInput);
  } catch (const ParseFailure& failure) {
    return failure.what();
  }
  return "";
}

// Every fault, with and without each old file: a failure leaves exactly what was there (old
// files, no temporary files) and names one output; a fault that never strikes changes nothing.
TEST(OutputFiles, AFaultLeavesBothOldFilesOrNeither) {
  const std::size_t dboutBytes = kKept.size();
  struct Case {
    const char* what;
    Fault fault;
    std::string file;           // the output named in the failure; "" when the pass goes through
    std::string reason;         // after "FILE: "
    bool needsOldFile = false;  // the fault strikes only when that output existed before
  };
  const Case cases[] = {
      {"first write fails",
       {.writeBudget = 0},
       "dbout.sds",
       "cannot write the file: No space left on device"},
      {"short write, then the disk is full",
       {.writeBudget = 1},
       "dbout.sds",
       "cannot write the file: No space left on device"},
      {"last byte of dbout.sds fails",
       {.writeBudget = dboutBytes - 1},
       "dbout.sds",
       "cannot write the file: No space left on device"},
      {"first byte of deleted_objects.sds fails",
       {.writeBudget = dboutBytes},
       "deleted_objects.sds",
       "cannot write the file: No space left on device"},
      {"I/O error inside deleted_objects.sds",
       {.writeBudget = dboutBytes + 1, .pastBudget = -EIO},
       "deleted_objects.sds",
       "cannot write the file: Input/output error"},
      {"a write that writes nothing",
       {.writeBudget = 0, .pastBudget = 0},
       "dbout.sds",
       "cannot write the file: No space left on device"},
      {"an interrupted write is retried", {.interruptFirstWrite = true}, "", ""},
      {"second file cannot be created",
       {.op = Op::kCreate, .file = "deleted_objects.sds", .error = EDQUOT},
       "deleted_objects.sds",
       "cannot create the file: Disk quota exceeded"},
      {"flush to disk fails",
       {.op = Op::kSync, .file = "dbout.sds", .error = EIO},
       "dbout.sds",
       "cannot write the file: Input/output error"},
      {"first rename fails",
       {.op = Op::kRename, .file = "dbout.sds", .error = EXDEV},
       "dbout.sds",
       "cannot put the file in place: Invalid cross-device link"},
      {"second rename fails: the first file is put back",
       {.op = Op::kRename, .file = "deleted_objects.sds", .error = EACCES},
       "deleted_objects.sds",
       "cannot put the file in place: Permission denied"},
      {"old dbout.sds cannot be moved aside",
       {.op = Op::kRenameAside, .file = "dbout.sds", .error = EPERM},
       "dbout.sds",
       "cannot move the old file aside: Operation not permitted",
       true},
      {"old deleted_objects.sds cannot be moved aside: dbout.sds is put back",
       {.op = Op::kRenameAside, .file = "deleted_objects.sds", .error = EPERM},
       "deleted_objects.sds",
       "cannot move the old file aside: Operation not permitted",
       true},
      {"a byte of dbout.sds reaches the disk changed",
       {.corruptAt = 30, .file = "dbout.sds"},
       "dbout.sds",
       "byte 30: the file as written differs from what the pass meant to write; nothing was "
       "replaced"},
      {"the journal cannot be created",
       {.op = Op::kCreate, .file = "journal", .error = ENOSPC},
       ".qeldb-journal",
       "cannot create the file: No space left on device"},
  };
  for (const auto& c : cases) {
    for (const bool oldDbout : {true, false}) {
      for (const bool oldDeleted : {true, false}) {
        const std::string where = std::string(c.what) + (oldDbout ? ", old dbout.sds" : "") +
                                  (oldDeleted ? ", old deleted_objects.sds" : "");
        TempDir dir;
        if (oldDbout) dir.Write("dbout.sds", "old dbout");
        if (oldDeleted) dir.Write("deleted_objects.sds", "old deleted");
        const auto before = Snapshot(dir.Path());
        RecordingSurface surface;
        surface.messageCheckValue = 1;
        const std::string failure =
            CleanInto(dir, std::make_shared<FaultyFileSystem>(c.fault), surface);

        const bool strikes =
            !c.file.empty() && (!c.needsOldFile || (c.file == "dbout.sds" ? oldDbout : oldDeleted));
        if (strikes) {
          EXPECT_EQ(failure, (dir.Path() / c.file).string() + ": " + c.reason) << where;
          EXPECT_EQ(Snapshot(dir.Path()), before) << where;
          EXPECT_TRUE(surface.messages.empty()) << where;
        } else {
          EXPECT_EQ(failure, "") << where;
          const Outputs written = ReadOutputs(dir.Path());
          EXPECT_EQ(written.dbout, kKept) << where;
          EXPECT_EQ(written.deleted, kDropped) << where;
          // The outputs and their manifest.
          EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 3)
              << where << ": something left beside the outputs";
          EXPECT_EQ(surface.messages,
                    (std::vector<RecordedMessage>{{kClosingMessage, "", MessageIcon::None}}))
              << where;
        }
      }
    }
  }
}

TEST(OutputFiles, LongerOldFilesAreReplacedEntirely) {
  TempDir dir;
  dir.Write("dbout.sds", std::string(10000, 'x'));
  dir.Write("deleted_objects.sds", std::string(5000, 'y'));
  RecordingSurface surface;
  EXPECT_EQ(CleanInto(dir, nullptr, surface), "");
  const Outputs written = ReadOutputs(dir.Path());
  EXPECT_EQ(written.dbout, kKept);
  EXPECT_EQ(written.deleted, kDropped);
}

// Records are gathered into large writes; a map larger than one write and many records around
// it must come out byte for byte.
TEST(OutputFiles, LargeOutputsAreWrittenWhole) {
  const std::string human = sds::CharacterRecord({.id = 1});
  const std::string ship = sds::ShipRecord(1);
  const std::string big = sds::FramedRecord(".?AVtAuction@@", std::string(31000, 'a'));
  const std::string map = sds::DatabaseBuilder().Map(100, 100).Bytes();  // over 1 MiB
  std::string others;
  for (int i = 0; i < 40; ++i) others += big;
  TempDir dir;
  RecordingSurface surface;
  TestCleaner cleaner;
  const Outputs written = FilterInto(cleaner, surface, dir.Path(),
                                     kHeader + others.substr(0, 20 * big.size()) + human + map +
                                         ship + others.substr(20 * big.size()));
  const std::string expected = kHeader + map + human + ship + others;
  EXPECT_EQ(written.dbout.size(), expected.size());
  EXPECT_TRUE(written.dbout == expected);  // not printed: over 2 MB
  EXPECT_EQ(written.deleted, "");
}

TEST(OutputFiles, NewFilesTakeTheUmaskAndReplacedFilesKeepTheirMode) {
  for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{002}}) {
    const Umask umask(mask);
    TempDir dir;
    RecordingSurface surface;
    EXPECT_EQ(CleanInto(dir, nullptr, surface), "");
    EXPECT_EQ(ModeOf(dir.Path() / "dbout.sds"), 0666 & ~mask) << mask;
    EXPECT_EQ(ModeOf(dir.Path() / "deleted_objects.sds"), 0666 & ~mask) << mask;
  }

  const Umask umask(022);
  TempDir dir;
  const auto old = dir.Write("dbout.sds", "old");
  fs::permissions(old, fs::perms(0604));
  RecordingSurface surface;
  EXPECT_EQ(CleanInto(dir, nullptr, surface), "");
  EXPECT_EQ(ModeOf(old), 0604u);
  EXPECT_EQ(ReadWholeFile(old), kKept);
  EXPECT_EQ(ModeOf(dir.Path() / "deleted_objects.sds"), 0644u);
}

// A target name that is a symbolic link stays a link; the file it points to gets the output,
// whether it exists already or not.
TEST(OutputFiles, SymbolicLinkTargetsKeepTheirLinks) {
  const Umask umask(022);
  TempDir dir;
  fs::create_directory(dir.Path() / "real");
  const auto old = dir.Write("real/old.sds", "old dbout");
  fs::permissions(old, fs::perms(0640));
  fs::create_symlink("real/old.sds", dir.Path() / "dbout.sds");
  const auto dangling = dir.Path() / "real" / "new.sds";
  fs::create_symlink(dangling, dir.Path() / "deleted_objects.sds");

  RecordingSurface surface;
  EXPECT_EQ(CleanInto(dir, nullptr, surface), "");
  EXPECT_EQ(fs::read_symlink(dir.Path() / "dbout.sds"), "real/old.sds");
  EXPECT_EQ(fs::read_symlink(dir.Path() / "deleted_objects.sds"), dangling);
  EXPECT_EQ(ReadWholeFile(old), kKept);
  EXPECT_EQ(ModeOf(old), 0640u);
  EXPECT_EQ(ReadWholeFile(dangling), kDropped);
  EXPECT_EQ(ModeOf(dangling), 0644u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path() / "real"), fs::directory_iterator()),
            2);
}

// An output that is the input file itself, however it is reached, is refused before anything
// is written.
TEST(OutputFiles, AnOutputThatIsTheInputIsRefused) {
  struct Case {
    const char* what;
    const char* input;     // where the database is
    const char* linkName;  // a link made beside it ("" for none) ...
    const char* linkTo;    // ... to this
    bool hardLink;
    const char* inputName;  // how the pass is given the input, under the folder
    const char* outputs;    // the output folder, under the folder
    const char* refused;    // the output named in the failure, under the folder
  };
  const Case cases[] = {
      {"input is dbout.sds, named through ./", "dbout.sds", "", "", false, "./dbout.sds", "",
       "dbout.sds"},
      {"output folder spelled through sub/..", "dbout.sds", "", "", false, "dbout.sds", "sub/..",
       "sub/../dbout.sds"},
      {"deleted_objects.sds is a hard link to the input", "in.sds", "deleted_objects.sds", "in.sds",
       true, "in.sds", "", "deleted_objects.sds"},
      {"dbout.sds is a symbolic link to the input", "in.sds", "dbout.sds", "in.sds", false,
       "in.sds", "", "dbout.sds"},
      {"input named through a symbolic link to dbout.sds", "dbout.sds", "link.sds", "dbout.sds",
       false, "link.sds", "", "dbout.sds"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    fs::create_directory(dir.Path() / "sub");
    dir.Write(c.input, kInput);
    if (*c.linkName) {
      if (c.hardLink)
        fs::create_hard_link(dir.Path() / c.linkTo, dir.Path() / c.linkName);
      else
        fs::create_symlink(c.linkTo, dir.Path() / c.linkName);
    }
    const auto before = Snapshot(dir.Path());
    RecordingSurface surface;
    surface.messageCheckValue = 1;
    TestCleaner cleaner;
    cleaner.Init(&surface, &surface, (dir.Path() / c.inputName).string());
    cleaner.SetOutputFolder(*c.outputs ? dir.Path() / c.outputs : dir.Path());
    try {
      cleaner.ParseFile("FilterDB");
      ADD_FAILURE() << c.what << ": the pass went through";
    } catch (const ParseFailure& failure) {
      EXPECT_EQ(failure.what(), (dir.Path() / c.refused).string() +
                                    ": is the input file itself; it is never written over")
          << c.what;
    }
    EXPECT_EQ(Snapshot(dir.Path()), before) << c.what;
    EXPECT_TRUE(surface.messages.empty()) << c.what;
  }
}

// When both output names lead to one file, the second rename would put the dropped records
// where the cleaned database should be: refused before anything is written.
TEST(OutputFiles, TwoOutputsThatAreOneFileAreRefused) {
  struct Case {
    const char* what;
    const char* dboutLink;    // where dbout.sds points
    const char* deletedLink;  // where deleted_objects.sds points ("" for a plain file)
  };
  const Case cases[] = {
      {"dbout.sds is a link to deleted_objects.sds", "deleted_objects.sds", ""},
      {"both are links to one missing file", "shared.sds", "shared.sds"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    if (*c.deletedLink)
      fs::create_symlink(c.deletedLink, dir.Path() / "deleted_objects.sds");
    else
      dir.Write("deleted_objects.sds", "old deleted");
    fs::create_symlink(c.dboutLink, dir.Path() / "dbout.sds");
    const auto before = Snapshot(dir.Path());
    RecordingSurface surface;
    surface.messageCheckValue = 1;
    EXPECT_EQ(CleanInto(dir, nullptr, surface),
              (dir.Path() / "deleted_objects.sds").string() + ": is the same file as " +
                  (dir.Path() / "dbout.sds").string() + "; the two outputs must be two files")
        << c.what;
    EXPECT_EQ(Snapshot(dir.Path()), before) << c.what;
    EXPECT_TRUE(surface.messages.empty()) << c.what;
  }
}

// An output that is a device, a FIFO or a socket (or a link to one) would be swapped for a plain
// file: refused before the pass starts, as a folder is.
TEST(OutputFiles, TargetsThatAreNotRegularFilesAreRefusedBeforeThePass) {
  struct Case {
    const char* what;
    const char* name;  // the output that is not a regular file
    bool device;       // a character device (made only by root), else a FIFO
    bool throughLink;  // the output's name is a symbolic link to it
  };
  const Case cases[] = {
      {"a FIFO named deleted_objects.sds", "deleted_objects.sds", false, false},
      {"dbout.sds a link to a FIFO", "dbout.sds", false, true},
      {"dbout.sds a link to a character device", "dbout.sds", true, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path node = dir.Path() / (c.throughLink ? "node" : c.name);
    const int made = c.device ? ::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3))
                              : ::mkfifo(node.c_str(), 0666);
    if (made != 0) {
      EXPECT_TRUE(c.device) << c.what;  // only a device needs root
      continue;
    }
    if (c.throughLink) fs::create_symlink("node", dir.Path() / c.name);
    RecordingSurface surface;
    EXPECT_EQ(
        CleanInto(dir, nullptr, surface),
        (dir.Path() / c.name).string() + ": cannot replace the file: it is not a regular file")
        << c.what;
    EXPECT_TRUE(surface.messages.empty()) << c.what;  // not even the first progress message
    const auto status = fs::symlink_status(node);
    EXPECT_TRUE(c.device ? fs::is_character_file(status) : fs::is_fifo(status)) << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()),
              c.throughLink ? 2 : 1)
        << c.what << ": something was written";
  }
}

// Run as root, a replaced output keeps its owner and group, as it keeps its mode: the server may
// run as another user.
TEST(OutputFiles, AsRootAReplacedFileKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  TempDir dir;
  const auto old = dir.Write("dbout.sds", "old dbout");
  ASSERT_EQ(::chown(old.c_str(), 12345, 23456), 0);
  fs::permissions(old, fs::perms(0640));
  RecordingSurface surface;
  EXPECT_EQ(CleanInto(dir, nullptr, surface), "");
  struct stat info {};
  ASSERT_EQ(::stat(old.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 12345u);
  EXPECT_EQ(info.st_gid, 23456u);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadWholeFile(old), kKept);
  ASSERT_EQ(::stat((dir.Path() / "deleted_objects.sds").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 0u) << "a new file belongs to whoever made it";
}

// A folder that cannot take the outputs stops the pass before it starts.
TEST(OutputFiles, AnUnusableOutputFolderFailsBeforeThePass) {
  struct Case {
    const char* what;
    const char* folder;  // under the temporary folder
    Fault fault;
    std::string reason;
  };
  const Case cases[] = {
      {"missing", "missing", {}, "the output folder cannot be used: No such file or directory"},
      {"a file, not a folder", "file", {}, "the output folder cannot be used: Not a directory"},
      {"not writable",
       "sub",
       {.op = Op::kCanWrite, .error = EACCES},
       "the output folder cannot be written: Permission denied"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write("file", "not a folder");
    fs::create_directory(dir.Path() / "sub");
    const auto before = Snapshot(dir.Path());
    RecordingSurface surface;
    const std::string failure =
        CleanInto(dir, std::make_shared<FaultyFileSystem>(c.fault), surface, dir.Path() / c.folder);
    EXPECT_EQ(failure, (dir.Path() / c.folder).string() + ": " + c.reason) << c.what;
    EXPECT_EQ(Snapshot(dir.Path()), before) << c.what;
    EXPECT_TRUE(surface.messages.empty()) << c.what;  // not even the first progress message
    EXPECT_EQ(surface.Pane(Pane::txtCampaignInfo), "Text1") << c.what;
  }
}

}  // namespace
}  // namespace qel::test

namespace qel::test {
namespace {

// The disk fills up after every possible number of bytes: at each record boundary and inside
// every record of both files, and at the manifest and the commit's journal after them. Each leaves
// the old files, names the file being written, and shows no closing message; enough room lets the
// pass through.
TEST(OutputFiles, TheDiskFillsAfterAnyNumberOfBytes) {
  const std::size_t dboutBytes = kKept.size();
  for (std::size_t budget = 0; budget <= kInput.size() + 2; ++budget) {
    TempDir dir;
    dir.Write("dbout.sds", "old dbout");
    dir.Write("deleted_objects.sds", "old deleted");
    const auto before = Snapshot(dir.Path());
    RecordingSurface surface;
    surface.messageCheckValue = 1;
    const std::string failure =
        CleanInto(dir, std::make_shared<FaultyFileSystem>(Fault{.writeBudget = budget}), surface);
    if (budget > kInput.size() + 1) {  // room for the outputs, the manifest and the journal
      EXPECT_EQ(failure, "");
      EXPECT_EQ(surface.messages.size(), 1u);
      continue;
    }
    const char* file = budget < dboutBytes       ? "dbout.sds"
                       : budget < kInput.size()  ? "deleted_objects.sds"
                       : budget == kInput.size() ? "deleted_objects.tsv"
                                                 : ".qeldb-journal";
    EXPECT_EQ(failure,
              (dir.Path() / file).string() + ": cannot write the file: " + std::strerror(ENOSPC))
        << budget;
    EXPECT_EQ(Snapshot(dir.Path()), before) << budget;
    EXPECT_TRUE(surface.messages.empty()) << budget;
  }
}

}  // namespace
}  // namespace qel::test
