// The window from the keyboard: Tab goes as one reads it and leaves the text panes, and after
// a command the focus is back on the control that started it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "test_databases.h"
#include "window_harness.h"

namespace qel::test {
namespace {

std::string Focused() {
  QWidget* focus = QApplication::focusWidget();
  return focus ? focus->objectName().toStdString() : "(none)";
}

TEST(WindowKeyboard, TabGoesTopToBottomLeftToRightAndLeavesThePanes) {
  WindowHarness w(true);
  w.Find<QTabWidget>("tab").tabBar()->setFocus();
  std::vector<std::string> visited = {Focused()};
  for (int i = 0; i < 8; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(Focused());
  }
  EXPECT_EQ(visited,
            (std::vector<std::string>{"qt_tabwidget_tabbar", "txtCampaignInfo", "txtInputFileName",
                                      "cmdOpenInputFile", "cmdParseFull", "cmdOutputCSV",
                                      "cmdFilterDB", "chkMessage", "qt_tabwidget_tabbar"}));
  EXPECT_EQ(w.PaneShown("txtCampaignInfo"), "Text1") << "no tab typed into the pane";
}

TEST(WindowKeyboard, AfterACommandTheFocusIsBackOnTheControlThatStartedIt) {
  struct Case {
    const char* command;  // a button clicked or a menu item triggered
    const char* focusAfter;
  } const cases[] = {
      {"cmdFilterDB", "cmdFilterDB"},
      {"cmdParseFull", "cmdParseFull"},
      {"mnuActionParseFull", "cmdParseFull"},
      {"mnuActionPreviewFilter", "cmdFilterDB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    WindowHarness w(true);
    w.Find<QCheckBox>("chkMessage").setChecked(true);
    w.Choose(w.Database("c.sds", TwoPlayers()));
    w.Find<QCheckBox>("chkMessage").setFocus();
    if (QString::fromLatin1(c.command).startsWith(QLatin1String("cmd"))) {
      // Pressed from the keyboard, as a focused button is.
      QPushButton& button = w.Find<QPushButton>(c.command);
      button.setFocus();
      QTest::keyClick(&button, Qt::Key_Space);
    } else {
      w.Trigger(c.command);
    }
    EXPECT_EQ(Focused(), c.focusAfter);
  }
}

}  // namespace
}  // namespace qel::test
