// The output files of a clean as POSIX sees them: modes and the umask, owners, symbolic links,
// devices and FIFOs, and the input reached through a link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "output_commit_fault.h"

namespace qel::test {
namespace {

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
    } catch (const PassFailure& failure) {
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

}  // namespace
}  // namespace qel::test
