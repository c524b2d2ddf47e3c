// The main window as designed: its controls, tabs, menus, status bar and first state.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

#include "window_harness.h"

namespace qel::test {
namespace {

// Builds a fresh main window for each test and compares what it finds there with literal
// expectations. Widgets are looked up by object name, so a renamed control fails as surely as a
// moved one. One table drives a single loop over class, text and place for the fixed controls. The
// other tests cover what a table of fixed boxes cannot hold: sizes that follow the font or menu
// height, tab and menu order, accessible names, scroll bars and the date. The tests share only
// constants, so they can run in any order.
struct Control {
  const char* name;
  // Compared whole with the meta-object's class name, so a class in a namespace is written with
  // it, and a subclass with its own meta-object does not match. The value also decides which
  // origin the geometry is measured from.
  const char* kind;  // Qt class
  const char* text;
  // Left, top, width and height, not two corners: {355, 492, 195, 15} covers x 355 to 549.
  QRect geometry;  // in the client area; the panes in the tab container's coordinates
};

// The window's controls as the design places them.
const Control kControls[] = {
    {"chkMessage", "QCheckBox", "Surpress Message Boxes", {355, 492, 195, 15}},
    {"txtInputFileName", "QLineEdit", "Text1", {88, 392, 513, 25}},
    {"tab", "QTabWidget", "", {11, 10, 616, 373}},
    {"txtCampaignInfo", "qel::ReportPane", "Text1", {16, 32, 585, 329}},
    {"txtPoliticalMatrix", "qel::ReportPane", "Text1", {8, 24, 593, 337}},
    {"txtPlayerInfo", "qel::ReportPane", "Text1", {8, 32, 593, 329}},
    {"txtMapInfo", "qel::ReportPane", "Text1", {8, 32, 601, 329}},
    {"txtStatistics", "qel::ReportPane", "Text1", {8, 24, 601, 337}},
    {"cmdFilterDB", "QPushButton", "Filter DB", {413, 430, 82, 28}},
    {"cmdOutputCSV", "QPushButton", "Output to &CSV", {304, 430, 82, 28}},
    {"cmdParseFull", "QPushButton", "Parse &Full", {196, 430, 82, 28}},
    {"cmdOpenInputFile", "QPushButton", "&Open Input File", {87, 430, 82, 28}},
    {"Label8", "QLabel", "Deleted Ship Count:", {355, 475, 115, 15}},
    {"lblShipCnt", "QLabel", "N/A", {482, 476, 66, 15}},
    {"Label6", "QLabel", "Deleted Char Count:", {354, 460, 115, 15}},
    {"lblCharcnt", "QLabel", "N/A", {481, 461, 66, 15}},
    {"Label5", "QLabel", "Ship Count:", {87, 490, 98, 18}},
    {"lblShiptCnt", "QLabel", "N/A", {214, 491, 136, 23}},
    {"lblFilePos", "QLabel", "N/A", {214, 478, 136, 23}},
    {"Label3", "QLabel", "File Position in bytes:", {88, 477, 98, 18}},
    {"lblObjectCount", "QLabel", "N/A", {214, 463, 66, 15}},
    {"Label2", "QLabel", "Deleted Object Count:", {87, 462, 115, 15}},
};

// QWidget has no common text accessor, so each class is tried in turn. Any other widget, such as
// the tab container, gives a null string, which compares equal to the empty text in its row.
QString TextOf(QWidget& w) {
  if (auto* check = qobject_cast<QCheckBox*>(&w)) return check->text();
  if (auto* line = qobject_cast<QLineEdit*>(&w)) return line->text();
  if (auto* button = qobject_cast<QPushButton*>(&w)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(&w)) return label->text();
  if (auto* pane = qobject_cast<ReportPane*>(&w)) return pane->toPlainText();
  return {};
}

TEST(MainWindowLayout, EveryControlHasItsNameKindTextAndPlace) {
  WindowHarness w;
  QWidget& client = *w.window->centralWidget();
  // Kept as the second origin, because the panes are measured from the tab container and
  // everything else from the client area.
  QWidget& tab = w.Find<QTabWidget>("tab");
  for (const Control& c : kControls) {
    SCOPED_TRACE(c.name);
    QWidget& control = w.Find<QWidget>(c.name);
    EXPECT_STREQ(control.metaObject()->className(), c.kind);
    EXPECT_EQ(TextOf(control), QString::fromLatin1(c.text));
    const bool inTab = QString::fromLatin1(c.kind) == QLatin1String("qel::ReportPane");
    // mapTo adds up the offsets of every parent in between, so the page widget around a pane does
    // not matter. It needs its target to be an ancestor of the control. A pane at (8, 32) in the
    // container, itself at (11, 10), would be at (19, 42) in the client area.
    const QPoint at = control.mapTo(inTab ? &tab : &client, QPoint(0, 0));
    EXPECT_EQ(QRect(at, control.size()), c.geometry);
    // Text the design fits in a fixed box is not cut off.
    if (auto* label = qobject_cast<QLabel*>(&control)) {
      // Measured with the label's own font, so a change of font can fail this even when the
      // geometry still matches.
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    }
  }
}

TEST(MainWindowLayout, InputCaptionIsSizedToItsTextAndEndsBeforeTheBox) {
  WindowHarness w;
  QLabel& label1 = w.Find<QLabel>("Label1");
  EXPECT_EQ(label1.text(), "Input File Name:");
  EXPECT_EQ(label1.pos(), QPoint(6, 396));
  // The width follows from the font and the text, so it is compared with the size hint and not
  // with a number. That is why this label has no row in the control table.
  EXPECT_EQ(label1.size(), label1.sizeHint());
  EXPECT_LE(label1.geometry().right(), 88);
}

TEST(MainWindowLayout, WindowIsFixedCentredAndCaptioned) {
  WindowHarness w;
  frmMain& window = *w.window;
  EXPECT_EQ(window.windowTitle(), "QEL V7 Database Parser");
  // The menu bar's height depends on style and font, so it is read here and added to the fixed
  // parts below it: 510 for the client area and 24 for the status bar make the 534.
  const int menuHeight = window.menuBar()->height();
  EXPECT_EQ(window.size(), QSize(631, menuHeight + 534));
  // Equal limits are what keep the window from being resized.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_EQ(window.centralWidget()->geometry(), QRect(0, menuHeight, 631, 510));
  EXPECT_EQ(window.statusBar()->geometry(), QRect(0, menuHeight + 510, 631, 24));
  const Qt::WindowFlags flags = window.windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  // The available geometry leaves out areas such as a taskbar. The distance below is the
  // horizontal plus the vertical offset: 2 and 4 pass, 4 and 3 do not.
  const QPoint screenCentre = window.screen()->availableGeometry().center();
  // Within the width of a window frame, which is not known before the window is shown.
  EXPECT_LE((window.frameGeometry().center() - screenCentre).manhattanLength(), 6);
}

TEST(MainWindowLayout, FiveTabsInOrderEachHoldingItsPane) {
  WindowHarness w;
  QTabWidget& tab = w.Find<QTabWidget>("tab");
  const std::pair<const char*, const char*> tabs[] = {
      {"&Campaign Info", "txtCampaignInfo"}, {"Political Matri&x", "txtPoliticalMatrix"},
      {"&Player Info", "txtPlayerInfo"},     {"&Map Info", "txtMapInfo"},
      {"&Statistics", "txtStatistics"},
  };
  // Stops the test here on a wrong count, since the loop would otherwise dereference a null page.
  ASSERT_EQ(tab.count(), 5);
  EXPECT_EQ(tab.currentIndex(), 0);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(tab.tabText(i), tabs[i].first);
    // Accepts the pane at any depth inside the page, so a layout or frame in between is allowed.
    EXPECT_TRUE(tab.widget(i)->isAncestorOf(&w.Find<ReportPane>(tabs[i].second)));
  }
  // All five in one row: the row fits the container.
  EXPECT_LE(tab.tabBar()->sizeHint().width(), tab.width());
}

// What a screen reader calls each control: a pane by its tab, the file name box by its caption,
// each value by the caption beside it.
TEST(MainWindowLayout, ControlsAreNamedAsTheirCaptionsReadForAScreenReader) {
  WindowHarness w;
  // The expected names have neither the mnemonic ampersand nor the closing colon: the tab
  // "&Campaign Info" is read as "Campaign Info".
  const std::pair<const char*, const char*> names[] = {
      {"txtCampaignInfo", "Campaign Info"},
      {"txtPoliticalMatrix", "Political Matrix"},
      {"txtPlayerInfo", "Player Info"},
      {"txtMapInfo", "Map Info"},
      {"txtStatistics", "Statistics"},
      {"txtInputFileName", "Input File Name"},
      {"lblObjectCount", "Deleted Object Count"},
      {"lblFilePos", "File Position in bytes"},
      {"lblShiptCnt", "Ship Count"},
      {"lblCharcnt", "Deleted Char Count"},
      {"lblShipCnt", "Deleted Ship Count"},
  };
  for (const auto& [object, name] : names) {
    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(&w.Find<QWidget>(object));
    ASSERT_NE(accessible, nullptr) << object;
    EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), name) << object;
  }
  // The buddy link is checked on its own, because a name set directly on the box would satisfy the
  // loop without it.
  EXPECT_EQ(w.Find<QLabel>("Label1").buddy(), &w.Find<QWidget>("txtInputFileName"));
}

TEST(MainWindowLayout, PanesScrollAsDesignedAndCanBeEdited) {
  WindowHarness w;
  const std::pair<const char*, bool> panes[] = {
      {"txtCampaignInfo", true}, {"txtPoliticalMatrix", false}, {"txtPlayerInfo", true},
      {"txtMapInfo", false},     {"txtStatistics", false},
  };
  for (const auto& [name, scrollBar] : panes) {
    SCOPED_TRACE(name);
    ReportPane& pane = w.Find<ReportPane>(name);
    // Both policies are fixed, so a bar's presence never depends on how much text the pane holds.
    EXPECT_EQ(pane.verticalScrollBarPolicy(),
              scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(pane.isReadOnly());
  }
  EXPECT_TRUE(w.Find<QLineEdit>("txtInputFileName").isReadOnly());
}

TEST(MainWindowLayout, MenusHoldTheirItemsInOrder) {
  WindowHarness w;
  // Flattens each action to "text:objectName", so one list comparison checks order, caption and
  // name together. A separator has no caption worth comparing and becomes a dash, as in
  // "-:mnuFileSeparator".
  auto captions = [](QMenu& menu) {
    QStringList list;
    for (QAction* a : menu.actions())
      list << (a->isSeparator() ? QStringLiteral("-") : a->text()) + QLatin1Char(':') +
                  a->objectName();
    return list;
  };
  // Here the name comes from the attached menu and not from the action, so every entry of the bar
  // must have a menu.
  QStringList bar;
  for (QAction* a : w.window->menuBar()->actions())
    bar << a->text() + QLatin1Char(':') + a->menu()->objectName();
  EXPECT_EQ(bar, QStringList({"&File:mnuFile", "&Action:mnuAction", "&Help:mnuHelp"}));
  EXPECT_EQ(
      captions(w.Find<QMenu>("mnuFile")),
      QStringList({"Select &Input File:mnuFileSelectInputFile", "&Save Results:mnuFileSaveResults",
                   "-:mnuFileSeparator", "E&xit:mnuFileExit"}));
  QMenu& mnuAction = w.Find<QMenu>("mnuAction");
  // Guards the indexed reads that follow.
  ASSERT_EQ(mnuAction.actions().size(), 3);
  // The first entry opens a submenu, so it is matched by identity; the submenu's own items are
  // compared further down.
  EXPECT_EQ(mnuAction.actions()[0]->menu(), &w.Find<QMenu>("mnuParse"));
  EXPECT_EQ(mnuAction.actions()[0]->text(), "&Parse");
  EXPECT_EQ(mnuAction.actions()[1]->text() + ':' + mnuAction.actions()[1]->objectName(),
            "Pre&view Filter...:mnuActionPreviewFilter");
  EXPECT_EQ(mnuAction.actions()[2]->text() + ':' + mnuAction.actions()[2]->objectName(),
            "Database &Inventory...:mnuActionInventory");
  EXPECT_EQ(captions(w.Find<QMenu>("mnuParse")),
            QStringList({"&Full:mnuActionParseFull", "&Player:mnuActionParsePlayer",
                         "&Map:mnuActionParseMap"}));
  EXPECT_EQ(captions(w.Find<QMenu>("mnuHelp")), QStringList({"&About QELDBParser:mnuHelpAbout"}));
  // Holds before an input file has been chosen.
  EXPECT_EQ(w.EnabledCommands(), AllCommands());
}

TEST(MainWindowLayout, StatusBarPanelsWithTheirTipsAndTheDate) {
  WindowHarness w;
  QLabel& panel1 = w.Find<QLabel>("staStatusPanel1");
  QLabel& panel2 = w.Find<QLabel>("staStatusPanel2");
  EXPECT_EQ(panel1.text(), "Status: None");
  EXPECT_EQ(panel1.toolTip(), "Show the current operation in progress");
  EXPECT_EQ(panel1.width(), 532);
  EXPECT_EQ(panel2.toolTip(), "The current system date");
  EXPECT_EQ(panel2.width(), 96);
  // Today, in the system's short form.
  const QDate today = QDate::currentDate();
  // Order and separators depend on the locale, so only the parts are looked for. The day is
  // unpadded, so 7 is found in both "7" and "07".
  EXPECT_TRUE(panel2.text().contains(QString::number(today.day()))) << panel2.text().toStdString();
  // The year is cut to two digits and padded, so 2005 becomes "05", which is found in both the
  // short and the long form.
  EXPECT_TRUE(panel2.text().contains(QString::number(today.year() % 100).rightJustified(2, '0')));
  EXPECT_LE(panel2.geometry().right(), w.window->statusBar()->width());
}

TEST(MainWindowLayout, LoadedWindowHoldsNothingYet) {
  WindowHarness w;
  EXPECT_EQ(w.global.InputFileName(), "");
  EXPECT_FALSE(w.Find<QCheckBox>("chkMessage").isChecked());
  // Read through the surface that the passes use, not from the widgets, so this also ties each
  // Pane value to a pane that still has its design text.
  for (Pane pane : {Pane::txtCampaignInfo, Pane::txtMapInfo, Pane::txtPlayerInfo,
                    Pane::txtStatistics, Pane::txtPoliticalMatrix})
    EXPECT_EQ(w.window->Surface().PaneText(pane), "Text1");
}

}  // namespace
}  // namespace qel::test
