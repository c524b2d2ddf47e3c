// Preview Filter: the dry run's dialog against what the filter pass then writes, sorting and
// copying its table, the pass run from it, a changed input, and a preview that touches nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>

#include "commit_journal.h"
#include "db_cleaner.h"
#include "oracle.h"
#include "output_file_system.h"
#include "test_databases.h"
#include "window_harness.h"

namespace qel::test {
namespace {

using Table = std::vector<std::vector<std::string>>;  // cells as UTF-8

// The expected boxes are compared whole, text, title and icon, so each of them is built with this
// title.
const QString kTitle = QStringLiteral("QELV7DBParser");

// A byte range in a database: the record's first byte counted from the start of the file, and its
// length. The tests compare both with the dialog's cells, and add up the sizes to get the expected
// totals.
struct Span {
  std::int64_t at = 0;
  std::int64_t size = 0;
};

// Every reason the pass drops a record for, a kept record between them that pushes the later
// offsets to four digits, and names in Windows-1252 and with a tab.
struct Mixed {
  // The whole database, header included, so the offsets of the spans index straight into it.
  std::string bytes;
  Span news, missions, bjorn, orphanShip, tabbed;  // the dropped records
};

// Builds the input that most tests share. Ten records follow the header: five are dropped and
// measured by a span, five are kept. The dropped ship lies between two dropped characters in the
// file, yet the dialog is expected to list it last, so file order and the dialog's order can be
// told apart.
Mixed MakeMixed() {
  sds::DatabaseBuilder b;
  Mixed m;
  // Takes the builder's offset before and after the append, so a span is right whatever number of
  // bytes the builder adds around the text it is given. The append must add one record only, or
  // the span would cover its neighbour too.
  auto add = [&b](Span& span, const std::function<void()>& append) {
    span.at = static_cast<std::int64_t>(b.Offset());
    append();
    span.size = static_cast<std::int64_t>(b.Offset()) - span.at;
  };
  b.Header();
  add(m.news, [&] { b.Record(sds::kNewsTag, "news"); });
  // The filler puts news before it and the other dropped records behind it. Compared as text, an
  // offset such as 1200 would come before 300; compared as numbers it comes after, and the sort
  // test relies on that.
  b.Record(".?AVtAuctionHouse@@", std::string(900, 'a'));
  add(m.missions, [&] { b.Record(sds::kMissionsTag, std::string(400, 'm')); });
  // Retention 9 is below the limit of 14 that the reasons name, so the character is dropped, and
  // with him ship 31, whose owner is then not kept. The byte F6 is o with two dots in
  // Windows-1252; the dialog is expected to give it as the UTF-8 bytes C3 B6.
  add(m.bjorn,
      [&] { b.Character({.id = 31, .retention = 9, .playerName = "Bj\xF6rn", .human = false}); });
  add(m.orphanShip, [&] { b.Ship(31); });
  // The tab inside the name would split the copied row into six columns if it were not escaped,
  // which the clipboard test looks for.
  add(m.tabbed,
      [&] { b.Character({.id = 32, .retention = 3, .playerName = "A\tB", .human = false}); });
  // Retention 20 is not below 14, so this AI character stays and ship 33 stays with it. He is the
  // one row marked kept in the retention table.
  b.Character({.id = 33, .retention = 20, .playerName = "Keeper", .human = false});
  b.Ship(33);
  // Ann is not marked as an AI character and has an account. She and her ship are kept, and she
  // must not appear in the retention table, which is expected to hold the values 3, 9 and 20 only.
  b.Character({.id = 5, .playerName = "Ann", .account = "ann"});
  b.Ship(5);
  m.bytes = b.Bytes();
  return m;
}

std::string N(std::int64_t n) { return std::to_string(n); }
QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Reads the view's model rather than the painted widget, so it also works on a dialog that is not
// on screen. Rows come in the order the model has now, so a sort done by that model is seen here.
// A cell without data gives an empty string.
Table Cells(const QAbstractItemView& view) {
  const QAbstractItemModel& model = *view.model();
  Table table;
  for (int r = 0; r < model.rowCount(); ++r) {
    table.emplace_back();
    for (int c = 0; c < model.columnCount(); ++c)
      table.back().push_back(model.data(model.index(r, c)).toString().toStdString());
  }
  return table;
}

// Searches the dialog's whole tree of children by object name and type. It throws on a missing
// control, so no test goes on with a null pointer. The reference is good only while the dialog
// exists, which is why the tests copy what they need inside the callback.
template <typename T>
T& Child(QDialog& dialog, const char* name) {
  T* found = dialog.findChild<T*>(QString::fromLatin1(name));
  if (!found) throw std::runtime_error(std::string("the dialog has no control named ") + name);
  return *found;
}

// Runs Preview Filter; while its dialog is open, act gets it (shown, when show is set).
void Preview(WindowHarness& w, const std::function<void(QDialog&)>& act, bool show = false) {
  int shown = 0;
  // The hook holds references to shown, act and the harness, so it is taken out again below,
  // before this function returns and they go out of scope.
  w.onModal = [&](QDialog& dialog) {
    ++shown;
    EXPECT_EQ(dialog.objectName(), "frmPreview");
    EXPECT_EQ(dialog.parentWidget(), w.window.get());
    // Mouse clicks on the header, keyboard focus and real geometry need a window on screen. Tests
    // that only read cells or click a button through its own method leave show off.
    if (show) {
      dialog.show();
      dialog.activateWindow();
      // The window system activates a window some time after it was asked to, so this waits for
      // it; keys sent earlier might not reach the dialog.
      EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }))
          << "the preview did not become the active window";
    }
    act(dialog);
  };
  // The dialog has come and gone by the time this returns, as the count is checked right after it.
  // Each act must therefore end the dialog, by a button or by reject.
  w.Trigger("mnuActionPreviewFilter");
  w.onModal = nullptr;
  EXPECT_EQ(shown, 1) << "the preview dialog was not shown exactly once";
}

// Finds the column by its header text, so the tests don't depend on column positions. The table
// must be shown and laid out, as the place to click is worked out from the section's geometry.
void ClickColumn(QTableView& table, const char* header) {
  QHeaderView& h = *table.horizontalHeader();
  for (int c = 0; c < h.count(); ++c) {
    if (table.model()->headerData(c, Qt::Horizontal).toString() != QLatin1String(header)) continue;
    // The header's viewport is what takes the mouse events. The click goes to the middle of the
    // section, away from the edges, where a press would start a resize: a section at 100 that is
    // 60 wide is clicked at 130.
    QTest::mouseClick(h.viewport(), Qt::LeftButton, {},
                      {h.sectionViewportPosition(c) + h.sectionSize(c) / 2, h.height() / 2});
    return;
  }
  ADD_FAILURE() << "no column " << header;
}

// Maps each file name in the folder to its whole content. Comparing two of these maps checks that
// the same files exist with the same bytes, and since a map is ordered by key, the order in which
// the folder is listed has no effect.
std::map<std::string, std::string> Outputs(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files[entry.path().filename().string()] = ReadWholeFile(entry.path());
  return files;
}

// Checks the preview from three sides: against numbers worked out from the spans, against the
// files a real pass writes from the same window, and against the totals a separate parser holds
// after its own pass.
TEST(PreviewDialog, ShowsWhatTheFilterPassThenWrites) {
  const Mixed db = MakeMixed();
  WindowHarness w;
  const auto file = w.Database("mixed.sds", db.bytes);
  w.Choose(file);
  Table dropped, totals, retention;
  std::string deduct;
  // The cells are copied out while the dialog is open and compared afterwards, when it may be
  // gone.
  Preview(w, [&](QDialog& dialog) {
    dropped = Cells(Child<QTableView>(dialog, "tblDropped"));
    totals = Cells(Child<QTableWidget>(dialog, "tblTotals"));
    retention = Cells(Child<QTableWidget>(dialog, "tblRetention"));
    deduct = Child<QLabel>(dialog, "lblDeduct").text().toStdString();
    Child<QPushButton>(dialog, "cmdClose").click();
  });

  auto row = [](Span s, const char* tag, const char* reason, const char* who) {
    return std::vector<std::string>{N(s.at), N(s.size), tag, reason, who};
  };
  // In the order of deleted_objects.sds: as classified, then the pruned ship.
  EXPECT_EQ(
      dropped,
      (Table{
          row(db.news, "?AVtNewsStory@@", "news story", ""),
          row(db.missions, "?AVtPreparedMissions@@", "prepared missions", ""),
          row(db.bjorn, "?AVtServCharacter@@", "AI character, retention value 9 < 14",
              "Bj\xC3\xB6rn"),
          row(db.tabbed, "?AVtServCharacter@@", "AI character, retention value 3 < 14", "A\tB"),
          row(db.orphanShip, "?AVtShip@@", "ship whose owner id 31 was not kept", "owner id 31")}));
  const std::int64_t droppedBytes =
      db.news.size + db.missions.size + db.bjorn.size + db.tabbed.size + db.orphanShip.size;
  // Whatever is not dropped stays, the header included, so the file size less the dropped bytes is
  // both the byte total of the kept row and the size of dbout.sds. The count beside it, 5, leaves
  // the header out.
  const auto fileSize = static_cast<std::int64_t>(db.bytes.size());
  EXPECT_EQ(totals,
            (Table{{"AI character", "2", N(db.bjorn.size + db.tabbed.size)},
                   {"news story", "1", N(db.news.size)},
                   {"prepared missions", "1", N(db.missions.size)},
                   {"ship without a kept owner", "1", N(db.orphanShip.size)},
                   {"all dropped (deleted_objects.sds)", "5", N(droppedBytes)},
                   // after the header: the auction record, Keeper, Ann and their
                   // ships, as qeldb's dry run counts them
                   {"kept after the header (dbout.sds)", "5", N(fileSize - droppedBytes)}}));
  EXPECT_EQ(deduct, "Objects to deduct from the object count: 5");
  // The columns are retention value, number of characters and outcome. The values are in numeric
  // order: as text, 20 would stand before 3.
  EXPECT_EQ(retention, (Table{{"3", "1", "dropped"}, {"9", "1", "dropped"}, {"20", "1", "kept"}}));

  // The real pass writes exactly those records, in that order, and keeps the rest.
  w.Click("cmdFilterDB");
  // Cuts each row's bytes out of the input by its first two cells, offset and size, and joins them
  // in the dialog's order. A wrong offset, a wrong size or two swapped rows would each make the
  // result differ from the file.
  std::string rowsBytes;
  for (const auto& r : dropped) rowsBytes += db.bytes.substr(std::stoul(r[0]), std::stoul(r[1]));
  EXPECT_EQ(ReadWholeFile(w.outputFolder / "deleted_objects.sds"), rowsBytes)
      << "deleted_objects.sds is not the dialog's rows' bytes in the dialog's order";
  EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(w.outputFolder / "dbout.sds")),
            fileSize - droppedBytes)
      << "dbout.sds is not the size the dialog gave for the kept records";

  // And the core, after a real pass of its own, reports the same totals and records.
  RecordingSurface surface;
  // This parser shares nothing with the window's but the input file. Its output goes to a folder
  // of its own, so the files checked above are not overwritten.
  CDBCleaner parser(&surface);
  const auto folder = w.dir.Path() / "core";
  std::filesystem::create_directory(folder);
  parser.SetOutputFolder(folder);
  // The records are compared one by one at the end, so the list of them is asked for before the
  // pass runs.
  parser.SetListDropped(true);
  parser.Init(&surface, &surface, file.string());
  parser.ParseFile("FilterDB");
  const FilterPreview& core = parser.Preview();
  Table coreTotals;
  // The rows are added in the order byReason gives, then the two sums, which is the order the
  // dialog's table must have too.
  for (const auto& [kind, total] : core.byReason)
    coreTotals.push_back({kind, N(total.records), N(total.bytes)});
  coreTotals.push_back(
      {"all dropped (deleted_objects.sds)", N(core.DeductCount()), N(core.droppedBytes)});
  coreTotals.push_back(
      {"kept after the header (dbout.sds)", N(core.KeptAfterHeader()), N(core.keptBytes)});
  EXPECT_EQ(totals, coreTotals) << "the dialog's totals differ from the core's after a pass";
  // Has to stop the test on a mismatch, because the loop below uses the dialog's row numbers to
  // index the core's list.
  ASSERT_EQ(core.dropped.size(), dropped.size());
  for (std::size_t i = 0; i < dropped.size(); ++i)
    EXPECT_EQ(dropped[i][3], core.dropped[i].reason) << "row " << i;
}

TEST(PreviewDialog, EveryColumnSortsAndNumbersSortAsNumbers) {
  const Mixed db = MakeMixed();
  // Turns the offset in a row's first cell into a short name. Each record starts at its own
  // offset, so the offset tells the rows apart even where the other cells are equal.
  const std::map<std::string, std::string> names = {{N(db.news.at), "news"},
                                                    {N(db.missions.at), "missions"},
                                                    {N(db.bjorn.at), "Bjorn"},
                                                    {N(db.tabbed.at), "A\tB"},
                                                    {N(db.orphanShip.at), "ship"}};
  struct Case {
    const char* column;
    int clicks;  // 1: ascending, 2: descending
    // Rows that tie keep their first order in both directions. Class descending still has Bjorn
    // before A\tB, as both are ?AVtServCharacter@@, and Who descending has news before missions,
    // as both are empty.
    std::vector<std::string> order;
  } const cases[] = {
      // news stands at a three-digit offset, the others at four-digit ones.
      {"Input offset", 1, {"news", "missions", "Bjorn", "ship", "A\tB"}},
      {"Size", 1, {"news", "ship", "A\tB", "Bjorn", "missions"}},
      {"Size", 2, {"missions", "Bjorn", "A\tB", "ship", "news"}},
      {"Class", 2, {"ship", "Bjorn", "A\tB", "missions", "news"}},
      {"Reason", 1, {"A\tB", "Bjorn", "news", "missions", "ship"}},
      {"Who", 2, {"ship", "Bjorn", "A\tB", "news", "missions"}},
  };
  WindowHarness w;
  w.Choose(w.Database("mixed.sds", db.bytes));
  // Every case opens a new preview, so its clicks start from the unsorted table and the sort of
  // the case before has no part in the result.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + (c.clicks == 1 ? " ascending" : " descending"));
    Table unsorted, rows;
    Preview(
        w,
        [&](QDialog& dialog) {
          auto& table = Child<QTableView>(dialog, "tblDropped");
          unsorted = Cells(table);
          for (int i = 0; i < c.clicks; ++i) ClickColumn(table, c.column);
          rows = Cells(table);
          dialog.reject();
        },
        true);
    std::vector<std::string> order;
    // An offset that belongs to no known record stays in the list as a number, so the failure
    // message shows it.
    for (const auto& r : rows) order.push_back(names.count(r[0]) ? names.at(r[0]) : r[0]);
    EXPECT_EQ(order, c.order);
    EXPECT_TRUE(std::is_permutation(rows.begin(), rows.end(), unsorted.begin(), unsorted.end()))
        << "sorting changed the rows themselves, not only their order";
  }
}

TEST(PreviewDialog, CopyAndCtrlCGiveTheRowsAsShownTabSeparated) {
  const Mixed db = MakeMixed();
  WindowHarness w(true);
  w.Choose(w.Database("mixed.sds", db.bytes));
  QString copied;
  std::vector<std::string> keyed;
  Preview(
      w,
      [&](QDialog& dialog) {
        auto& table = Child<QTableView>(dialog, "tblDropped");
        // Sorts first, so the copied order differs from the order the dialog opens with. Text
        // taken from the unsorted records would put news on top instead of A\tB.
        ClickColumn(table, "Reason");
        QApplication::clipboard()->clear();
        Child<QPushButton>(dialog, "cmdCopy").click();
        copied = QApplication::clipboard()->text();
        // In the table, and on a button of the dialog.
        for (QWidget* focus : {static_cast<QWidget*>(&table),
                               static_cast<QWidget*>(&Child<QPushButton>(dialog, "cmdClose"))}) {
          // Emptied before each key press; otherwise the text left by the button, or by the press
          // before, would pass for a new copy.
          QApplication::clipboard()->clear();
          focus->setFocus();
          QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
          keyed.push_back(QApplication::clipboard()->text().toStdString());
        }
        dialog.reject();
      },
      true);
  // The rest holds the last three columns with their tabs. A row with an empty Who, such as news,
  // therefore ends in a tab before the line break, and all rows have the same number of columns.
  auto line = [](Span s, const std::string& rest) {
    return N(s.at) + '\t' + N(s.size) + '\t' + rest + '\n';
  };
  const std::string expected =
      "Input offset\tSize\tClass\tReason\tWho\n" +
      // The tab in a name is escaped; the name of Windows-1252 bytes is in UTF-8.
      line(db.tabbed, "?AVtServCharacter@@\tAI character, retention value 3 < 14\tA\\tB") +
      line(db.bjorn, "?AVtServCharacter@@\tAI character, retention value 9 < 14\tBj\xC3\xB6rn") +
      line(db.news, "?AVtNewsStory@@\tnews story\t") +
      line(db.missions, "?AVtPreparedMissions@@\tprepared missions\t") +
      line(db.orphanShip, "?AVtShip@@\tship whose owner id 31 was not kept\towner id 31");
  EXPECT_EQ(copied.toStdString(), expected) << "the Copy button";
  EXPECT_EQ(keyed, (std::vector<std::string>{expected, expected})) << "Ctrl+C";
}

TEST(PreviewDialog, RunFilterDBWritesWhatTheButtonWritesWithItsBoxes) {
  WindowHarness w;
  const auto file = w.Database("mixed.sds", MakeMixed().bytes);
  const auto oracleFolder = w.dir.Path() / "oracle";
  std::filesystem::create_directory(oracleFolder);
  // The reference run reads the same file but writes to a folder of its own, so the two sets of
  // outputs can be compared afterwards by name and content.
  const OracleRun oracle = RunOracle(file, "FilterDB", oracleFolder);
  w.Choose(file);
  bool dialogAtABox = false;
  // Looks for the dialog among the window's children each time a box comes up, and remembers a
  // single hit. Preview checks that the window is the dialog's parent, so the search would find
  // it. Even a hidden dialog counts, as findChild does not ask whether a widget is visible.
  w.boxes->onShow = [&](const RecordedBox&) {
    dialogAtABox = dialogAtABox || w.window->findChild<QDialog*>(QStringLiteral("frmPreview"));
  };
  Preview(w, [](QDialog& dialog) { Child<QPushButton>(dialog, "cmdRunFilter").click(); });

  std::vector<RecordedBox> expected;
  for (const RecordedMessage& m : oracle.surface.messages)
    expected.push_back({QString::fromLatin1(m.text), kTitle, m.icon});
  // Pins the number of boxes, so that the comparison below cannot pass with two empty lists.
  ASSERT_EQ(expected.size(), 4u);
  EXPECT_EQ(w.boxes->boxes, expected);
  EXPECT_FALSE(dialogAtABox) << "the pass's boxes came while the preview was still there";
  EXPECT_EQ(Outputs(w.outputFolder), Outputs(oracleFolder));
  EXPECT_EQ(w.window->Surface().PaneText(Pane::txtStatistics),
            oracle.surface.Pane(Pane::txtStatistics));
  const std::pair<const char*, Label> labels[] = {{"lblFilePos", Label::lblFilePos},
                                                  {"lblObjectCount", Label::lblObjectCount},
                                                  {"lblCharcnt", Label::lblCharcnt},
                                                  {"lblShipCnt", Label::lblShipCnt}};
  for (const auto& [name, label] : labels)
    EXPECT_EQ(w.CaptionShown(name).toStdString(), oracle.surface.Caption(label)) << name;
}

// Changes the input between the dry run and the pass started from its dialog, in three ways: other
// content, another modification time only, and another file under the same name. The pass must
// refuse each of them.
TEST(PreviewDialog, AnInputChangedAfterThePreviewFailsThePassAndWritesNothing) {
  using namespace std::chrono_literals;
  const std::string bytes = MakeMixed().bytes;
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> change;
  } const cases[] = {
      {"saved with a record more",
       [&](const auto& file) {
         sds::DatabaseBuilder().Raw(bytes).Record(sds::kNewsTag, "later").WriteFile(file);
       }},
      {"the same bytes, modified later",
       [](const auto& file) {
         // Content and size stay as they were, so only the time can give the change away. Two
         // seconds is enough to show on file systems that keep coarse times.
         std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + 2s);
       }},
      {"another file of the same bytes renamed over it",
       [&](const auto& file) {
         // The second file is made next to the input, so the rename stays within one file system
         // and puts a different file in place of the old one.
         const auto other = file.parent_path() / "saved.tmp";
         sds::DatabaseBuilder().Raw(bytes).WriteFile(other);
         std::filesystem::rename(other, file);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowHarness w;
    const auto file = w.Database("mixed.sds", bytes);
    w.Choose(file);
    Preview(w, [&](QDialog& dialog) {
      // Runs with the dialog open: the dry run has read the file by now, and the pass has not
      // begun.
      c.change(file);
      Child<QPushButton>(dialog, "cmdRunFilter").click();
    });
    EXPECT_EQ(w.boxes->boxes,
              (std::vector<RecordedBox>{
                  {Q(file) + QStringLiteral(": changed while it was being read (the server may "
                                            "have saved it); run the pass again"),
                   kTitle, MessageIcon::Error}}));
    EXPECT_TRUE(Outputs(w.outputFolder).empty()) << "the failed pass left files behind";

    // Only the pass run from the preview is held to it: Filter DB takes the file as it is now.
    w.boxes->boxes.clear();
    // Four boxes are what a complete FilterDB run gives, the same number the test of the run
    // button expects.
    w.Click("cmdFilterDB");
    EXPECT_EQ(w.boxes->boxes.size(), 4u);
    EXPECT_TRUE(std::filesystem::exists(w.outputFolder / "dbout.sds"));
  }
}

TEST(PreviewDialog, ThePreviewLeavesPanesLabelsAndOutputsAsTheyWereAndShowsNoBox) {
  WindowHarness w;
  const Pane panes[] = {Pane::txtCampaignInfo, Pane::txtMapInfo, Pane::txtPlayerInfo,
                        Pane::txtStatistics, Pane::txtPoliticalMatrix};
  const char* const shownPanes[] = {"txtCampaignInfo", "txtMapInfo", "txtPlayerInfo",
                                    "txtStatistics", "txtPoliticalMatrix"};
  const char* const labels[] = {"lblFilePos", "lblObjectCount", "lblCharcnt", "lblShipCnt",
                                "lblShiptCnt"};
  // Takes each pane and label as text, the panes twice: once from the surface and once as the
  // window shows them. A preview that wrote to one and not to the other would still be noticed.
  auto state = [&] {
    std::vector<std::string> s;
    for (Pane pane : panes) s.push_back(w.window->Surface().PaneText(pane));
    for (const char* pane : shownPanes) s.push_back(w.PaneShown(pane).toStdString());
    for (const char* label : labels) s.push_back(w.CaptionShown(label).toStdString());
    return s;
  };
  // Panes, labels and outputs hold another database's pass.
  w.Choose(w.Database("two.sds", TwoPlayers()));
  // Fills the panes, labels and output folder first. With everything empty, a preview that cleared
  // them would go unnoticed. The next database is chosen before the snapshot, so whatever choosing
  // it does is not taken for the preview's doing.
  w.Trigger("mnuActionParseFull");
  w.Click("cmdFilterDB");
  w.Choose(w.Database("mixed.sds", MakeMixed().bytes));
  w.boxes->boxes.clear();
  const std::vector<std::string> before = state();
  const auto outputsBefore = Outputs(w.outputFolder);

  // The starting text differs from the expected empty string, so the test also fails if the timer
  // never fires.
  std::string enabledDuringDryRun = "(not seen)";
  // Fires at the dry run's first yield.
  QTimer::singleShot(0, w.window.get(), [&] { enabledDuringDryRun = w.EnabledCommands(); });
  std::vector<std::string> atTheDialog;
  Preview(w, [&](QDialog& dialog) {
    // Taken once with the dialog open and again after it closes, so a change that is undone on
    // closing is caught as well.
    atTheDialog = state();
    dialog.reject();
  });
  EXPECT_EQ(enabledDuringDryRun, "");
  EXPECT_TRUE(w.boxes->boxes.empty()) << w.boxes->boxes.front();
  EXPECT_EQ(atTheDialog, before);
  EXPECT_EQ(state(), before);
  EXPECT_EQ(Outputs(w.outputFolder), outputsBefore);
  EXPECT_EQ(w.EnabledCommands(), AllCommands());
}

TEST(PreviewDialog, AFailedDryRunShowsOneBoxAndNoDialogAndLeavesTheParserWriting) {
  struct Case {
    const char* what;
    std::function<QString(WindowHarness&)> setUp;  // the box it must give
  } const cases[] = {
      {"no file chosen",
       [](WindowHarness&) { return QStringLiteral("Error: Parse engire not intialized"); }},
      {"a missing file",
       [](WindowHarness& w) {
         w.Choose(w.dir.Path() / "missing.sds");
         return Q(w.dir.Path() / "missing.sds") +
                QStringLiteral(": cannot open the file: No such file or directory");
       }},
      {"no output folder",
       [](WindowHarness& w) {
         w.Choose(w.Database("mixed.sds", MakeMixed().bytes));
         // This remove takes away a folder only when it is empty, which it is here because no pass
         // has run yet.
         std::filesystem::remove(w.outputFolder);
         return Q(w.outputFolder) +
                QStringLiteral(": the output folder cannot be used: No such file or directory");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowHarness w;
    const QString box = c.setUp(w);
    int dialogs = 0;
    w.onModal = [&](QDialog&) { ++dialogs; };
    w.Trigger("mnuActionPreviewFilter");
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(w.boxes->boxes, (std::vector<RecordedBox>{{box, kTitle, MessageIcon::Error}}));

    // The window's one parser is not left in a dry run: Filter DB writes.
    std::filesystem::create_directories(w.outputFolder);
    w.Choose(w.Database("good.sds", OnePlayer()));
    w.Click("cmdFilterDB");
    EXPECT_TRUE(std::filesystem::exists(w.outputFolder / "dbout.sds"));
  }
}

// An interrupted commit in the output folder: the dialog says what the pass will do with it; a
// journal the pass would refuse is the one error box, and nothing is shown or changed.
TEST(PreviewDialog, TellsWhatThePassWillDoWithAnInterruptedCommit) {
  struct Case {
    const char* what;
    const char* journal;  // nullptr: one naming the new dbout.sds (shifted: not there)
    // Added to the inode number written in the journal. With 0 the entry matches the file that is
    // there; with 99 it names one that is not.
    std::uint64_t inodeShift;
    const char* line;  // the dialog's line; nullptr: the box below instead
    const char* boxReason;
  } const cases[] = {
      {"the new set is whole", nullptr, 0,
       "An interrupted commit is pending; the next pass completes it (the new set is whole).",
       nullptr},
      {"the new dbout.sds is gone", nullptr, 99,
       "An interrupted commit is pending; the next pass undoes it (the old set is put back).",
       nullptr},
      {"a damaged journal", "not a journal", 0, nullptr,
       ": the journal is damaged (it is not a commit journal of a version this pass reads); "
       "nothing was changed; remove it once you have checked the folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowHarness w;
    w.Choose(w.Database("mixed.sds", MakeMixed().bytes));
    const std::string temp = ".qeldb-1999999-dbout.sds.Ab12Cd";
    w.dir.Write("old.sds", "old dbout");
    // The old and the new file get the same content, so the first two cases differ only in the
    // inode number the journal records.
    std::filesystem::copy_file(w.dir.Path() / "old.sds", w.outputFolder / "dbout.sds");
    std::filesystem::copy_file(w.dir.Path() / "old.sds", w.outputFolder / temp);
    FileStatus made;
    // Reads the device and inode of the file just made, since the journal entry has to carry the
    // real ones. Without them the entry would mean nothing, so the test stops here on an error.
    ASSERT_EQ(OutputFileSystem().Status((w.outputFolder / temp).string(), made), 0);
    const JournalEntry entry{"dbout.sds",
                             "",
                             0,
                             0,
                             "dbout.sds",
                             temp,
                             temp + ".old",
                             true,
                             made.device,
                             made.inode + c.inodeShift};
    const std::filesystem::path journal = w.outputFolder / ".qeldb-journal";
    {
      // The inner block closes the stream, so the journal is on disk before the snapshot and the
      // preview read it. Binary mode keeps the encoded bytes as they are.
      std::ofstream out(journal, std::ios::binary);
      out << (c.journal ? std::string(c.journal) : EncodeJournal({entry}));
    }
    // The snapshot includes the journal and the temporary file, so a preview that completed or
    // undid the commit itself would fail the last check.
    const auto before = Outputs(w.outputFolder);
    if (c.line) {
      std::string shown = "(no line)";
      Preview(w, [&](QDialog& dialog) {
        // Searched directly and not through Child, which would throw: a missing label is reported
        // as "(no line)" against the expected text.
        if (const auto* label = dialog.findChild<QLabel*>(QStringLiteral("lblCommitPending")))
          shown = label->text().toStdString();
        dialog.reject();
      });
      EXPECT_EQ(shown, c.line);
      EXPECT_TRUE(w.boxes->boxes.empty());
    } else {
      int dialogs = 0;
      w.onModal = [&](QDialog&) { ++dialogs; };
      w.Trigger("mnuActionPreviewFilter");
      EXPECT_EQ(dialogs, 0);
      EXPECT_EQ(w.boxes->boxes,
                (std::vector<RecordedBox>{
                    {Q(journal) + QString::fromUtf8(c.boxReason), kTitle, MessageIcon::Error}}));
    }
    EXPECT_EQ(Outputs(w.outputFolder), before) << "the preview changed the output folder";
  }
}

// At its minimum size and larger, no part of the dialog lies over another and the record list
// keeps rows to read; a picture of each size goes to the screenshot folder.
TEST(PreviewDialog, StaysWholeAtEverySizeItAllows) {
  WindowHarness w;
  w.Choose(w.Database("mixed.sds", MakeMixed().bytes));
  std::filesystem::create_directories(QEL_SCREENSHOT_DIR);
  Preview(
      w,
      [&](QDialog& dialog) {
        const QSize least = dialog.minimumSize();
        for (const QSize size : {least, QSize(640, 520), QSize(900, 700)}) {
          SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
          dialog.resize(size);
          // Lets the resize and layout events run; before that, the parts would still report their
          // old places.
          QApplication::processEvents();
          // A size below the minimum is raised to it, each side by itself: with a minimum of 700 x
          // 500, asking for 640 x 520 gives 700 x 520.
          EXPECT_EQ(dialog.size(), size.expandedTo(least));
          auto placed = [&](const char* name) {
            QWidget& widget = Child<QWidget>(dialog, name);
            // The parts may sit in containers of their own, so their corners are mapped to the
            // dialog's coordinates before they are compared.
            return QRect(widget.mapTo(&dialog, QPoint(0, 0)), widget.size());
          };
          const char* const parts[] = {"lblIntro",   "tblTotals", "lblDeduct", "tblRetention",
                                       "tblDropped", "cmdCopy",   "cmdClose"};
          // Comparing the names as text takes each pair once and never a part with itself: 7 parts
          // give 21 pairs. Comparing the bare pointers would order them by address.
          for (const char* a : parts)
            for (const char* b : parts)
              if (std::string(a) < b) {
                EXPECT_FALSE(placed(a).intersects(placed(b))) << a << " lies over " << b;
              }
          for (const char* part : parts)
            EXPECT_TRUE(dialog.rect().contains(placed(part))) << part << " is cut off";
          auto& table = Child<QTableView>(dialog, "tblDropped");
          // The viewport leaves out the header row, so this measures the room for records alone:
          // with rows 30 pixels high it has to be at least 90.
          EXPECT_GE(table.viewport()->height(), 3 * table.verticalHeader()->defaultSectionSize())
              << "the record list shrank to less than three rows";
          dialog.grab().save(QString::fromStdString(
              std::string(QEL_SCREENSHOT_DIR) + "/filter_preview_" + std::to_string(size.width()) +
              "x" + std::to_string(size.height()) + ".png"));
        }
        dialog.reject();
      },
      true);
}

}  // namespace
}  // namespace qel::test
