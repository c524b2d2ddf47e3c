// The workbook's scratch folder under TMPDIR: gone after the export, and an export that cannot
// make one fails and leaves the target as it was.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "database_builder.h"
#include "qeldb_runner.h"
#include "test_parser.h"

namespace qel::test {
namespace {

// The workbook is made in a folder of the pass's own under TMPDIR, gone afterwards; without a
// usable TMPDIR the export fails and the target stays as it was.
TEST(QeldbPlayers, TheWorkbookLeavesNothingInTheTemporaryFolder) {
  TempDir dir;
  const auto file = dir.Write("c.sds", sds::DatabaseBuilder().Header().Character({}).Bytes());
  const auto old = dir.Write("old.xlsx", "old export");
  const auto scratch = dir.Path() / "tmp";
  std::filesystem::create_directory(scratch);
  const char* saved = std::getenv("TMPDIR");
  const std::string savedValue = saved ? saved : "";
  setenv("TMPDIR", scratch.c_str(), 1);
  const QeldbResult made = Qeldb({"players", file.string(), "--out", old.string()});
  setenv("TMPDIR", (dir.Path() / "none").c_str(), 1);
  const QeldbResult refused =
      Qeldb({"players", file.string(), "--out", (dir.Path() / "new.xlsx").string()});
  if (saved)
    setenv("TMPDIR", savedValue.c_str(), 1);
  else
    unsetenv("TMPDIR");
  EXPECT_EQ(made.code, 0) << made.err;
  EXPECT_EQ(ReadWholeFile(old).substr(0, 2), "PK");
  EXPECT_TRUE(std::filesystem::is_empty(scratch));
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err,
            (dir.Path() / "none").string() +
                ": cannot make a private folder for the workbook: " + std::strerror(ENOENT) + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "new.xlsx"));
}

}  // namespace
}  // namespace qel::test
