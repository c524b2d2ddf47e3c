// The player export refuses a symbolic link to the input database as it refuses the database.
// (Wine's CreateSymbolicLinkW reports success and makes no link, so the Windows build has no
// such case to give.)
#include <gtest/gtest.h>

#include <QLabel>
#include <filesystem>

#include "test_databases.h"
#include "test_parser.h"
#include "window_harness.h"

namespace qel::test {
namespace {

TEST(OutputCSV, ALinkToTheInputDatabaseIsRefusedAndLeftAsItWas) {
  // Under either filter: the workbook is refused as the tab-delimited file is.
  for (const int filter : {0, 1}) {
    SCOPED_TRACE(filter == 0 ? "tab-delimited" : "workbook");
    WindowHarness w;
    const std::string dbBytes = OnePlayer();
    const auto db = w.Database("c.sds", dbBytes);
    const auto link = w.dir.Path() / "link.xls";
    std::filesystem::create_symlink(db, link);
    w.Choose(db);
    w.Trigger("mnuActionParseFull");
    w.Export(link, filter);

    ASSERT_EQ(w.boxes->boxes.size(), 1u);
    EXPECT_EQ(
        w.boxes->boxes.front(),
        (RecordedBox{QString::fromStdString(link.string()) +
                         QStringLiteral(": is the input file itself; it is never written over"),
                     QStringLiteral("QELV7DBParser"), MessageIcon::Error}));
    EXPECT_EQ(w.Find<QLabel>("staStatusPanel1").text(), "Status: None");
    EXPECT_EQ(ReadWholeFile(db), dbBytes);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
  }
}

}  // namespace
}  // namespace qel::test
