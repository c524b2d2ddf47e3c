// The reference databases run through the window: panes, export and filter outputs byte for
// byte as expected.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "design_texts.h"
#include "window_harness.h"

namespace qel::test {
namespace {

// Runs each reference database through one window and compares panes and written files with stored
// expectations. The steps share that window's state: a full parse fills the panes, the export
// follows from it, and the filter pass comes last, so its checks also show what it leaves of the
// earlier results.
const std::filesystem::path kGolden = QEL_GOLDEN_DIR;

// Golden("a", "report.map") reads a.report.map from the golden folder.
std::string Golden(const std::string& name, const char* part) {
  return ReadWholeFile(kGolden / (name + "." + part));
}

class WindowGolden : public ::testing::TestWithParam<std::string> {};

TEST_P(WindowGolden, FullParseExportAndFilterPassMatch) {
  const std::string name = GetParam();
  WindowHarness w;
  w.Find<QCheckBox>("chkMessage").setChecked(true);
  w.Choose(kGolden / (name + ".sds"));
  w.Trigger("mnuActionParseFull");
  EXPECT_EQ(w.window->Surface().PaneText(Pane::txtCampaignInfo), Golden(name, "report.campaign"));
  EXPECT_EQ(w.window->Surface().PaneText(Pane::txtMapInfo), Golden(name, "report.map"));
  EXPECT_EQ(w.window->Surface().PaneText(Pane::txtStatistics), Golden(name, "report.statistics"));
  EXPECT_EQ(w.window->Surface().PaneText(Pane::txtPlayerInfo), Golden(name, "report.players"));
  const auto exported = w.dir.Path() / "players.xls";
  w.Export(exported);
  EXPECT_EQ(ReadWholeFile(exported), Golden(name, "export.data"));

  // The statistics pane is compared with a different expected file after this click, so the
  // parse's own statistics have to be checked before it.
  w.Click("cmdFilterDB");
  EXPECT_EQ(w.window->Surface().PaneText(Pane::txtStatistics), Golden(name, "filter.statistics"));
  EXPECT_EQ(ReadWholeFile(w.outputFolder / "dbout.sds"), Golden(name, "filter.dbout"));
  EXPECT_EQ(ReadWholeFile(w.outputFolder / "deleted_objects.sds"), Golden(name, "filter.deleted"));
  // The player pane keeps the full parse's text.
  EXPECT_EQ(w.window->Surface().PaneText(Pane::txtPlayerInfo), Golden(name, "report.players"));
}

// Makes one separately reported test for each database name.
INSTANTIATE_TEST_SUITE_P(Golden, WindowGolden, ::testing::ValuesIn(kGoldenDatabases));

}  // namespace
}  // namespace qel::test
