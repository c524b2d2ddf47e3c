// Inputs and folders that cannot be used, as POSIX makes them: /proc entries closed to every
// user, FIFOs, control characters in names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "bad_input_texts.h"
#include "qeldb_runner.h"
#include "test_parser.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;

TEST(BadInputs, FilesThatCannotBeOpenedAndFoldersThatCannotBeWritten) {
  TempDir dir;
  const std::string good = dir.Write("good.sds", kH).string();
  const std::string missing = (dir.Path() / "missing.sds").string();
  // Closed to every user, root included: a sysctl without a read handler, a folder of them.
  const std::string unreadable = "/proc/sys/vm/compact_memory";
  const std::string unwritable = "/proc/sys/vm";
  const int openError = ::open(unreadable.c_str(), O_RDONLY) < 0 ? errno : 0;
  ASSERT_NE(openError, 0) << "this machine lets " << unreadable << " be read";
  std::string probe = unwritable + "/.probe-XXXXXX";
  int writeError = ::access(unwritable.c_str(), W_OK | X_OK) != 0 ? errno : 0;
  if (!writeError) {
    ASSERT_LT(::mkstemp(probe.data()), 0) << "this machine lets " << unwritable << " be written";
    writeError = errno;
  }

  // A FIFO, and a link to one, are refused at once, never waited on.
  const std::string fifo = (dir.Path() / "fifo.sds").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string fifoLink = (dir.Path() / "link.sds").string();
  std::filesystem::create_symlink(fifo, fifoLink);
  // A name with control characters stays on one line.
  const std::string oddName = (dir.Path() / "new\nline\tand\x01.sds").string();
  const std::string oddShown = dir.Path().string() + "/new\\nline\\tand\\x01.sds";

  struct Case {
    std::vector<std::string> args;
    std::string err;
  } const cases[] = {
      {{"report", fifo}, fifo + ": is not a regular file"},
      {{"filter", fifoLink, "--out", dir.Path().string()}, fifoLink + ": is not a regular file"},
      {{"players", fifo, "--out", (dir.Path() / "p.xls").string()},
       fifo + ": is not a regular file"},
      {{"report", oddName}, oddShown + ": cannot open the file: No such file or directory"},
      // The export's path is checked before the parse: its error comes first.
      {{"players", missing, "--out", unwritable + "/p.xls"},
       unwritable + ": the output folder cannot be written: " + std::strerror(writeError)},
      {{"report", missing}, missing + ": cannot open the file: No such file or directory"},
      {{"report", dir.Path().string()}, dir.Path().string() + ": is a folder, not a database file"},
      {{"report", unreadable}, unreadable + ": cannot open the file: " + std::strerror(openError)},
      {{"filter", unreadable, "--out", dir.Path().string()},
       unreadable + ": cannot open the file: " + std::strerror(openError)},
      {{"players", dir.Path().string(), "--out", (dir.Path() / "p.xls").string()},
       dir.Path().string() + ": is a folder, not a database file"},
      {{"filter", good, "--out", unwritable},
       unwritable + ": the output folder cannot be written: " + std::strerror(writeError)},
      {{"filter", good, "--out", (dir.Path() / "none").string()},
       (dir.Path() / "none").string() +
           ": the output folder cannot be used: No such file or directory (create the folder "
           "first)"},
      {{"players", good, "--out", unwritable + "/p.xls"},
       unwritable + ": the output folder cannot be written: " + std::strerror(writeError)},
      {{"report", "x"}, "Error: Parse engire not intialized"},
      {{"filter", "x", "--out", dir.Path().string()}, "Error: Parse engire not intialized"},
      {{"players", "x", "--out", (dir.Path() / "p.xls").string()},
       "Error: Parse engire not intialized"},
  };
  for (const auto& c : cases) {
    const QeldbResult r = Qeldb(c.args);
    EXPECT_EQ(r.code, 1) << c.err;
    EXPECT_EQ(r.out, "") << c.err;
    EXPECT_EQ(r.err, c.err + "\n");
  }
  EXPECT_FALSE(fs::exists(dir.Path() / "p.xls"));
  EXPECT_FALSE(fs::exists(dir.Path() / "dbout.sds"));
  EXPECT_EQ(ReadWholeFile(good), kH);

  // The working folder, the outputs' folder when none is named, is named by its absolute path.
  struct InFolder {
    fs::path before = fs::current_path();
    explicit InFolder(const fs::path& folder) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(before); }
  } const inUnwritable(unwritable);
  const std::string cannotWrite =
      unwritable + ": the output folder cannot be written: " + std::strerror(writeError) + "\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"filter", good}, {"players", good, "--out", "p.xls"}}) {
    const QeldbResult r = Qeldb(args);
    EXPECT_EQ(r.code, 1) << args[0];
    EXPECT_EQ(r.err, cannotWrite) << args[0];
  }
}

}  // namespace
}  // namespace qel::test
