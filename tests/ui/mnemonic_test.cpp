// Alt+F and Alt+C each belong to two controls; every press must reach one of them. Within a
// menu, no letter is shared.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <map>

#include "window_harness.h"

namespace qel::test {
namespace {

// Collects Qt's warnings, among them those of an ambiguous shortcut that went nowhere.
class WarningTrap {
 public:
  WarningTrap() : previous_(qInstallMessageHandler(&WarningTrap::Handle)) { warnings().clear(); }
  ~WarningTrap() { qInstallMessageHandler(previous_); }
  static QStringList& warnings() {
    static QStringList list;
    return list;
  }

 private:
  static void Handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg && text.contains(QLatin1String("mbiguous"))) warnings() << text;
  }
  QtMessageHandler previous_;
};

// What one press of the key reached: the name of the open menu, the selected tab or the
// focused control.
QString Press(WindowHarness& w, Qt::Key key) {
  w.Find<QTabWidget>("tab").setCurrentIndex(3);
  w.window->setFocus();
  QTest::keyClick(w.window.get(), key, Qt::AltModifier);
  QApplication::processEvents();
  if (QWidget* popup = QApplication::activePopupWidget()) {
    const QString name = popup->objectName();
    popup->close();
    return name;
  }
  if (w.Find<QTabWidget>("tab").currentIndex() != 3)
    return QStringLiteral("tab ") +
           w.Find<QTabWidget>("tab").tabText(w.Find<QTabWidget>("tab").currentIndex());
  return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

TEST(Mnemonics, SharedKeysTakeTurnsBetweenTheirTargets) {
  struct Case {
    Qt::Key key;
    QStringList targets;
  } const cases[] = {
      {Qt::Key_F, {"mnuFile", "cmdParseFull"}},             // "&File" and "Parse &Full"
      {Qt::Key_C, {"tab &Campaign Info", "cmdOutputCSV"}},  // the tab and "Output to &CSV"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.targets.join(" / ").toStdString());
    WindowHarness w(true);
    WarningTrap trap;
    QStringList reached;
    for (int press = 0; press < 4; ++press) reached << Press(w, c.key);
    // Each press reached one target, both were reached, and they alternate.
    for (const QString& r : reached) EXPECT_TRUE(c.targets.contains(r)) << r.toStdString();
    EXPECT_NE(reached[0], reached[1]);
    EXPECT_EQ(reached[0], reached[2]);
    EXPECT_EQ(reached[1], reached[3]);
    EXPECT_TRUE(trap.warnings().isEmpty()) << trap.warnings().join("\n").toStdString();
  }
}

// Inside an open menu a letter can reach only one item: two items sharing it would take turns.
TEST(Mnemonics, EveryMenuItemHasALetterOfItsOwn) {
  WindowHarness w;
  for (QMenu* menu : w.window->findChildren<QMenu*>()) {
    SCOPED_TRACE(menu->objectName().toStdString());
    std::map<QChar, QString> taken;
    for (QAction* item : menu->actions()) {
      if (item->isSeparator()) continue;
      const QString caption = item->text();
      const qsizetype amp = caption.indexOf(QLatin1Char('&'));
      ASSERT_TRUE(amp >= 0 && amp + 1 < caption.size())
          << caption.toStdString() << " has no letter";
      const QChar letter = caption[amp + 1].toLower();
      const auto [held, fresh] = taken.emplace(letter, caption);
      EXPECT_TRUE(fresh) << caption.toStdString() << " and " << held->second.toStdString()
                         << " share the letter " << QString(letter).toStdString();
    }
  }
}

}  // namespace
}  // namespace qel::test
