// The golden databases: every report pane, both filter outputs and the export, byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "design_texts.h"
#include "qeldb.h"
#include "test_parser.h"

namespace {

// A file that cannot be opened records a failure and gives an empty string, so the test goes on
// and its comparison runs against nothing. Binary mode keeps the line ends as they are stored.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), {}};
}

const std::string kGolden = QEL_GOLDEN_DIR;

class GoldenReport : public ::testing::TestWithParam<std::string> {};

// Each pane comes from a run of its own. Standard error must be empty as well, so a warning fails
// the test even when the exit code is 0.
TEST_P(GoldenReport, EveryPaneMatches) {
  const std::string name = GetParam();
  for (const char* pane : {"campaign", "map", "statistics", "players"}) {
    std::ostringstream out, err;
    const int code =
        qel::cli::RunQeldb({"report", kGolden + "/" + name + ".sds", "--pane", pane}, out, err);
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_EQ(out.str(), ReadFile(kGolden + "/" + name + ".report." + pane)) << name << " " << pane;
    EXPECT_EQ(err.str(), "");
  }
}

TEST_P(GoldenReport, FilterOutputsMatch) {
  const std::string name = GetParam();
  const std::string input = kGolden + "/" + name + ".sds";
  // Taken before the run, so that the last check can show the pass left the bytes of its input
  // alone.
  const std::string before = ReadFile(input);
  qel::test::TempDir out;
  std::ostringstream stdoutText, err;
  const int code = qel::cli::RunQeldb(
      {"filter", input, "--out", out.Path().string(), "--quiet", "--pane", "statistics"},
      stdoutText, err);
  EXPECT_EQ(code, 0) << err.str();
  EXPECT_EQ(stdoutText.str(), ReadFile(kGolden + "/" + name + ".filter.statistics"));
  EXPECT_EQ(ReadFile((out.Path() / "dbout.sds").string()),
            ReadFile(kGolden + "/" + name + ".filter.dbout"));
  EXPECT_EQ(ReadFile((out.Path() / "deleted_objects.sds").string()),
            ReadFile(kGolden + "/" + name + ".filter.deleted"));
  EXPECT_EQ(ReadFile(input), before);
}

TEST_P(GoldenReport, PlayerExportMatches) {
  const std::string name = GetParam();
  qel::test::TempDir out;
  const auto path = out.Path() / "players.xls";
  std::ostringstream stdoutText, err;
  EXPECT_EQ(qel::cli::RunQeldb({"players", kGolden + "/" + name + ".sds", "--out", path.string()},
                               stdoutText, err),
            0)
      << err.str();
  EXPECT_EQ(ReadFile(path.string()), ReadFile(kGolden + "/" + name + ".export.data"));
}

INSTANTIATE_TEST_SUITE_P(Databases, GoldenReport, ::testing::ValuesIn(qel::test::kGoldenDatabases));

}  // namespace
