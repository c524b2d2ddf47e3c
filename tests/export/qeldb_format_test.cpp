// qeldb players: which format the export is written in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database_builder.h"
#include "qeldb_runner.h"
#include "test_parser.h"

namespace qel::test {
namespace {

// --format decides; without it a name ending in .xlsx, in any letter case, gives a workbook and
// any other name the tab-separated file.
TEST(QeldbPlayers, TheFormatFollowsTheOptionElseTheExtension) {
  TempDir dir;
  const auto file = dir.Write("c.sds", sds::DatabaseBuilder().Header().Character({}).Bytes());
  const struct {
    const char* name;
    const char* format;  // nullptr: none given
    bool workbook;
  } cases[] = {
      {"a.xlsx", nullptr, true},      {"b.XLSX", nullptr, true}, {"c.xls", nullptr, false},
      {"d", nullptr, false},          {"e.xls", "xlsx", true},   {"f.xlsx", "tsv", false},
      {"g.xlsx.xls", nullptr, false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"players", file.string(), "--out",
                                     (dir.Path() / c.name).string()};
    if (c.format) args.insert(args.end(), {"--format", c.format});
    const QeldbResult r = Qeldb(args);
    ASSERT_EQ(r.code, 0) << c.name << ": " << r.err;
    const std::string bytes = ReadWholeFile(dir.Path() / c.name);
    // A workbook is a zip archive; the tab-separated file starts with its header.
    EXPECT_EQ(bytes.substr(0, 4), c.workbook ? "PK\x03\x04" : "acco") << c.name;
  }
}

}  // namespace
}  // namespace qel::test
