// Database Inventory: the dialog's tables against qeldb inventory on the same file, sorting by
// number, and copying the rows as shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <nlohmann/json.hpp>

#include "campaign_generator.h"
#include "frm_inventory.h"
#include "qeldb_runner.h"
#include "window_harness.h"

namespace qel::test {
namespace {

using Json = nlohmann::ordered_json;

// Runs Database Inventory; while its dialog is open, act gets it.
void Inventory(WindowHarness& w, const std::function<void(frmInventory&)>& act) {
  // Counts calls, so a dialog that never opens and one that opens twice both fail.
  int shown = 0;
  // Must be set before the trigger, because the dialog is handled while Trigger is still running.
  w.onModal = [&](QDialog& dialog) {
    ++shown;
    auto* inventory = qobject_cast<frmInventory*>(&dialog);
    // Leaves only this handler, not the calling test, so act is skipped for a dialog of another
    // class.
    ASSERT_NE(inventory, nullptr) << dialog.objectName().toStdString();
    act(*inventory);
  };
  w.Trigger("mnuActionInventory");
  // The handler holds references to locals of this function and must not outlive it.
  w.onModal = nullptr;
  EXPECT_EQ(shown, 1) << "the inventory dialog was not shown exactly once";
}

// Fractions are rounded to one decimal and written in the shortest form: 12.34 becomes 12.3, and
// 12.0 becomes 12. Integers keep all their digits.
QString Number(const Json& value) {
  if (value.is_number_float())
    return QString::number(std::round(value.get<double>() * 10) / 10, 'g',
                           QLocale::FloatingPointShortest);
  return QString::fromStdString(value.dump());
}
QString Str(const Json& value) { return QString::fromStdString(value.get<std::string>()); }

// The pages as qeldb's document holds them, in the dialog's tab-separated form.
std::vector<QString> PagesOf(const Json& doc) {
  QString classes = "Class\tRecords\tBytes\tShare %\tSmallest\tMedian\tLargest\n";
  for (const Json& row : doc.at("classes")) {
    const std::string kind = row.at("row");
    // The row's kind is tested before its class, so the header and error rows get their fixed
    // names whatever class they carry. Only a remaining row with an empty class becomes "(empty
    // tag)".
    const QString name = kind == "header"          ? "(campaign header)"
                         : kind == "error_objects" ? "(error objects)"
                         : row.at("class") == ""   ? "(empty tag)"
                                                   : Str(row.at("class"));
    classes += name;
    // The order must match the column titles above.
    for (const char* field : {"records", "bytes", "share", "smallest", "median", "largest"})
      classes += "\t" + Number(row.at(field));
    classes += "\n";
  }
  QString groups = "Group or reason\tFilter DB\tRecords\tBytes\n";
  // The two lists name their rows under different keys, "group" and "reason", and become one table
  // with the kept rows first.
  for (const auto& [list, key, verdict] :
       {std::tuple{"kept", "group", "kept"}, {"dropped", "reason", "dropped"}})
    for (const Json& row : doc.at("groups").at(list))
      groups += Str(row.at(key)) + "\t" + verdict + "\t" + Number(row.at("records")) + "\t" +
                Number(row.at("bytes")) + "\n";
  QString largest = "Input offset\tSize\tClass\tWho\n";
  for (const Json& row : doc.at("largest"))
    largest += Number(row.at("input_offset")) + "\t" + Number(row.at("size")) + "\t" +
               Str(row.at("class")) + "\t" + Str(row.at("who")) + "\n";
  const Json& owners = doc.at("ships_per_owner");
  QString ships = "Ships\tCharacters\n";
  for (const Json& band : owners.at("bands"))
    ships += Str(band.at("ships")) + "\t" + Number(band.at("characters")) + "\n";
  // The leading line break ends up as an empty line between the two tables that share this page.
  ships += "\nOwner id\tName\tShips\tBytes\n";
  for (const Json& row : owners.at("top"))
    ships += Number(row.at("owner_id")) + "\t" + Str(row.at("name")) + "\t" +
             Number(row.at("ships")) + "\t" + Number(row.at("bytes")) + "\n";
  // Pages are compared by index, so this must be the order of the dialog's tabs.
  return {classes, groups, largest, ships};
}

TEST(InventoryDialog, EveryPageHoldsWhatQeldbInventoryPrints) {
  sds::GeneratorOptions o;
  o.seed = 3;
  o.players = 30;
  o.unknown = 4;
  for (const auto& [name, bytes] :
       {std::pair{std::string("realistic_campaign"),
                  ReadWholeFile(std::string(QEL_GOLDEN_DIR) + "/realistic_campaign.sds")},
        {std::string("generated"), sds::GenerateCampaign(o).bytes}}) {
    WindowHarness w;
    const auto file = w.Database(name + ".sds", bytes);
    w.Choose(file);
    const QeldbResult qeldb = Qeldb({"inventory", file.string(), "--json"});
    // A failed run may leave no valid JSON, so the test stops before parsing it.
    ASSERT_EQ(qeldb.code, 0) << qeldb.err;
    const std::vector<QString> expected = PagesOf(Json::parse(qeldb.out));
    std::vector<QString> shown;
    Inventory(w, [&](frmInventory& dialog) {
      auto& tabs = *dialog.findChild<QTabWidget*>("tabInventory");
      for (int page = 0; page < tabs.count(); ++page) {
        // Each page is made current before its text is read, which collects the texts in tab
        // order.
        tabs.setCurrentIndex(page);
        shown.push_back(dialog.ShownText());
      }
    });
    // The loop below indexes both lists, so their sizes must agree first.
    ASSERT_EQ(shown.size(), expected.size()) << name;
    for (std::size_t page = 0; page < shown.size(); ++page)
      EXPECT_EQ(shown[page].toStdString(), expected[page].toStdString())
          << name << ", page " << page;
  }
}

TEST(InventoryDialog, ColumnsSortAsNumbersAndCopyGivesTheRowsAsShown) {
  WindowHarness w;
  w.Choose(w.Database("campaign.sds",
                      ReadWholeFile(std::string(QEL_GOLDEN_DIR) + "/realistic_campaign.sds")));
  QString copied;
  std::vector<qint64> bytes;
  Inventory(w, [&](frmInventory& dialog) {
    auto& table = *dialog.findChild<QTableWidget*>("tblClasses");
    // Column 2 is Bytes. Sorted as text, 1000 would come before 200.
    table.sortByColumn(2, Qt::AscendingOrder);
    for (int r = 0; r < table.rowCount(); ++r)
      bytes.push_back(table.item(r, 2)->data(Qt::DisplayRole).toLongLong());
    // Emptied first, so text left from an earlier copy cannot pass for this one.
    QApplication::clipboard()->clear();
    QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
    copied = QApplication::clipboard()->text();
  });
  // An empty or tiny table would count as sorted whatever the comparison.
  ASSERT_GT(bytes.size(), 3u);
  EXPECT_TRUE(std::is_sorted(bytes.begin(), bytes.end()))
      << "the Bytes column sorted as text, not as numbers";
  const QStringList lines = copied.split('\n', Qt::SkipEmptyParts);
  // The extra line is the column titles, so five rows give six lines and row r is found at line r
  // + 1. Matching the values row by row shows that the copy follows the sorted order.
  ASSERT_EQ(lines.size(), static_cast<int>(bytes.size()) + 1) << copied.toStdString();
  for (std::size_t r = 0; r < bytes.size(); ++r)
    EXPECT_EQ(lines[static_cast<int>(r) + 1].split('\t')[2].toLongLong(), bytes[r]) << r;
}

}  // namespace
}  // namespace qel::test
