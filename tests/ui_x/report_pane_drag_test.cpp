// Drag and drop in a report pane, by the X pointer (xdotool) in a real X server: the selection
// moved or copied within the pane, text dropped in from another box, a read-only pane dragged
// from but not dropped into. Each is done the same way to a QPlainTextEdit, the oracle.
#include <gtest/gtest.h>

#include <QDrag>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>

#include "pane_and_oracle.h"

namespace qel::test {
namespace {

// Runs xdotool with the arguments and waits for it, the event loop running (a drag's own loop
// included).
void Xdotool(const QStringList& arguments) {
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), arguments);
  ASSERT_TRUE(xdotool.waitForStarted(5000)) << "xdotool did not start";
  EXPECT_TRUE(QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 20000))
      << "xdotool did not end";
  EXPECT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
  QTest::qWait(300);  // the drop's last events
}

QStringList At(QPoint global) {
  return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
          QStringLiteral("sleep"), QStringLiteral("0.15")};
}

// Presses the left button at from, moves in steps to to and lets go there, Ctrl held if asked.
void DragByX(QPoint from, QPoint to, bool control = false) {
  QStringList steps = At(from);
  if (control) steps << QStringLiteral("keydown") << QStringLiteral("ctrl");
  steps << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep")
        << QStringLiteral("0.15");
  for (int step = 1; step <= 4; ++step) steps << At(from + (to - from) * step / 4);
  steps << At(to) << QStringLiteral("mouseup") << QStringLiteral("1");
  if (control) steps << QStringLiteral("keyup") << QStringLiteral("ctrl");
  Xdotool(steps);
}

// Where the text's character at column sits on its first line, in a box's viewport.
QPoint Column(const QWidget& box, const QString& line, int column) {
  const QFontMetrics metrics = box.fontMetrics();
  return {4 + metrics.horizontalAdvance(line.left(column)) + 1, 4 + metrics.lineSpacing() / 2};
}

// What another program's window does with text dragged from it: offers a copy of it as soon
// as the button goes down.
class DragSource : public QWidget {
 public:
  explicit DragSource(QString text) : text_(std::move(text)) { resize(200, 60); }

 protected:
  void mousePressEvent(QMouseEvent*) override {
    auto* data = new QMimeData;
    data->setText(text_);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
    drag->deleteLater();
  }

 private:
  QString text_;
};

constexpr const char* kText = "alpha beta gamma delta";

struct DragCase {
  const char* what;
  int selectFrom, selectTo;  // the selection dragged
  int pressAt, dropAt;       // columns
  bool control;
  const char* expected;  // the oracle's own text after
};

TEST(ReportPaneUnderX, ASelectionDraggedWithinThePaneMovesOrCopiesAsInQPlainTextEdit) {
  const DragCase cases[] = {
      {"moved forwards", 6, 11, 8, 22, false, "alpha gamma deltabeta "},
      {"moved backwards", 11, 17, 13, 0, false, "gamma alpha beta delta"},
      {"copied with Ctrl", 6, 11, 8, 17, true, "alpha beta gamma beta delta"},
      {"dropped into itself", 6, 11, 7, 9, false, kText},
  };
  const QString text = QString::fromLatin1(kText);
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.what);
    PaneAndOracle both(text);
    both.Select(c.selectFrom, c.selectTo);
    for (QAbstractScrollArea* box : {static_cast<QAbstractScrollArea*>(&both.pane),
                                     static_cast<QAbstractScrollArea*>(&both.edit)}) {
      QWidget* viewport = box->viewport();
      DragByX(viewport->mapToGlobal(Column(*box, text, c.pressAt)),
              viewport->mapToGlobal(Column(*box, text, c.dropAt)), c.control);
    }
    EXPECT_EQ(both.OracleText(), c.expected) << "the oracle's own drag";
    EXPECT_EQ(both.Differences(), "");
    both.Do(Press(Qt::Key_Z, Qt::ControlModifier));
    EXPECT_EQ(both.pane.toPlainText(), text) << "the drag is one undo step";
    EXPECT_EQ(both.OracleText(), text);
  }
}

TEST(ReportPaneUnderX, AClickInsideTheSelectionPlacesTheCaret) {
  const QString text = QString::fromLatin1(kText);
  PaneAndOracle both(text);
  both.Select(6, 16);
  for (QAbstractScrollArea* box : {static_cast<QAbstractScrollArea*>(&both.pane),
                                   static_cast<QAbstractScrollArea*>(&both.edit)}) {
    Xdotool(At(box->viewport()->mapToGlobal(Column(*box, text, 8)))
            << QStringLiteral("click") << QStringLiteral("1"));
  }
  EXPECT_EQ(both.edit.textCursor().position(), 8) << "the oracle's own caret";
  EXPECT_EQ(both.Differences(), "");
}

// Text dragged in from a box of another kind, or out to one; a read-only pane gives a copy and
// takes nothing.
TEST(ReportPaneUnderX, TextFromElsewhereDropsAtItsPointAndAReadOnlyPaneTakesNone) {
  const QString text = QString::fromLatin1(kText);
  const QString given = QStringLiteral("dropped ");
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "editable");
    PaneAndOracle both(text);
    both.pane.setReadOnly(readOnly);
    both.edit.setReadOnly(readOnly);
    DragSource source(given);
    source.move(both.pane.x() + both.pane.width() + 40, both.pane.y());
    source.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&source));
    for (QAbstractScrollArea* box : {static_cast<QAbstractScrollArea*>(&both.pane),
                                     static_cast<QAbstractScrollArea*>(&both.edit)}) {
      DragByX(source.mapToGlobal(QPoint(20, 20)),
              box->viewport()->mapToGlobal(Column(*box, text, 6)));
    }
    EXPECT_EQ(both.OracleText(), readOnly ? text : QStringLiteral("alpha dropped beta gamma delta"))
        << "the oracle's own drop";
    EXPECT_EQ(both.Differences(), "");
    // Out: the first word dragged to a QPlainTextEdit goes from the pane, as it goes from a
    // QPlainTextEdit that gives it away (its drag ends by deleting a selection moved to another
    // widget); a read-only pane gives a copy. (A QPlainTextEdit dragged from into another
    // window under xdotool starts its drag only after the button is up, and never ends: the
    // oracle's own side of this half is not driven.)
    both.pane.setCursorPosition(0);
    both.pane.setCursorPosition(5, true);
    QPlainTextEdit target;
    target.resize(300, 100);
    target.move(source.pos() + QPoint(0, 150));
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    const QString before = both.pane.toPlainText();
    DragByX(both.pane.viewport()->mapToGlobal(Column(both.pane, before, 2)),
            target.viewport()->mapToGlobal(QPoint(10, 10)));
    EXPECT_EQ(target.toPlainText(), QStringLiteral("alpha"));
    EXPECT_EQ(both.pane.toPlainText(), readOnly ? before : before.mid(5));
  }
}

}  // namespace
}  // namespace qel::test
