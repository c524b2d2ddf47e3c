// The report pane read by a screen reader: it answers as a QPlainTextEdit holding the same text
// answers, and tells its changes with the events a QPlainTextEdit sends.
#include "report_pane_accessible.h"

#include <gtest/gtest.h>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QAccessible>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "report_pane.h"

namespace qel::test {
namespace {

// Qt makes and caches the interface, so callers use the pointer and leave its deletion to Qt. It
// is looked up anew on each call, which keeps a test from holding one past its widget.
QAccessibleInterface* Accessible(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget);
}
QAccessibleTextInterface* TextOf(QWidget* widget) { return Accessible(widget)->textInterface(); }
// interface_cast hands back a void pointer, so the static_cast has to name the very type asked for
// by EditableTextInterface. The result is null when the interface offers no editing, which the
// editing test checks before using it.
QAccessibleEditableTextInterface* EditableTextOf(QWidget* widget) {
  return static_cast<QAccessibleEditableTextInterface*>(
      Accessible(widget)->interface_cast(QAccessible::EditableTextInterface));
}

// A pane and a QPlainTextEdit of one size holding the same text, so that they wrap alike.
struct PaneAndOracle {
  explicit PaneAndOracle(const QString& text) : pane(text) {
    oracle.setPlainText(text);
    for (QWidget* box : Both()) {
      box->resize(240, 160);
      box->show();
      // ASSERT_TRUE would not compile in a constructor, as it returns a value of type void. The
      // failure is recorded and the test goes on.
      if (!QTest::qWaitForWindowExposed(box)) ADD_FAILURE() << "a box was not shown";
    }
  }
  std::array<QWidget*, 2> Both() { return {&pane, &oracle}; }
  ReportPane pane;
  QPlainTextEdit oracle;
};

const char* BoundaryName(QAccessible::TextBoundaryType type) {
  switch (type) {
    case QAccessible::CharBoundary:
      return "char";
    case QAccessible::WordBoundary:
      return "word";
    case QAccessible::SentenceBoundary:
      return "sentence";
    case QAccessible::ParagraphBoundary:
      return "paragraph";
    case QAccessible::LineBoundary:
      return "line";
    case QAccessible::NoBoundary:
      return "whole";
  }
  return "?";
}

// What the text interface answers for the pieces at, before and after one offset, in words.
std::string PiecesAround(QAccessibleTextInterface* text, int offset,
                         QAccessible::TextBoundaryType type) {
  using Query =
      QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*, int*) const;
  const std::pair<const char*, Query> queries[] = {
      {"at", &QAccessibleTextInterface::textAtOffset},
      {"before", &QAccessibleTextInterface::textBeforeOffset},
      {"after", &QAccessibleTextInterface::textAfterOffset}};
  QString told;
  for (const auto& [name, query] : queries) {
    // Neither offset starts at -1, which Qt uses for no offset: if an interface leaves one
    // unwritten, it shows as -2 and differs from an answer of -1.
    int start = -2;
    int end = -2;
    const QString piece = std::invoke(query, text, offset, type, &start, &end);
    told += QStringLiteral("%1 [%2,%3) \"%4\"  ")
                .arg(QLatin1String(name))
                .arg(start)
                .arg(end)
                .arg(piece);
  }
  return told.toStdString();
}

TEST(ReportPaneAccessible, AnswersTextQueriesAsQPlainTextEdit) {
  const struct {
    const char* what;
    QString text;
  } cases[] = {
      {"words, sentences, CR LF, an empty line, a last line without break",
       QStringLiteral("one two. Three four\r\nfive\n\nlast line")},
      {"empty", QString()},
      {"a final break", QStringLiteral("a b\n")},
      {"punctuation and tabs", QStringLiteral("Name:\t(x-y) 12,5 \"q\"!\nend.")},
      {"a line that wraps at the box's width",
       QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu "
                      "xi omicron pi rho sigma tau\nnext")},
  };
  const QAccessible::TextBoundaryType types[] = {
      QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
      QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PaneAndOracle boxes(c.text);
    QAccessibleTextInterface* pane = TextOf(&boxes.pane);
    QAccessibleTextInterface* oracle = TextOf(&boxes.oracle);
    ASSERT_NE(pane, nullptr);
    // The count has to agree before the loop below, which asks both about offsets up to the
    // oracle's count. A CR LF counts as one character: the first text has 19 + 1 + 4 + 1 + 1 + 9 =
    // 35, not 36.
    ASSERT_EQ(pane->characterCount(), oracle->characterCount());
    const int count = oracle->characterCount();
    EXPECT_EQ(pane->text(0, count), oracle->text(0, count));
    // A part of the text, and for short texts a strange range too: for the empty text the count is
    // 0 and the range asked for runs from 2 to -1. For "a b\n" it is 2 to 3, the letter b.
    EXPECT_EQ(pane->text(2, count - 1), oracle->text(2, count - 1));
    // Every offset, so that each line's start and end are among them.
    for (const auto type : types)
      for (int offset = 0; offset <= count; ++offset)
        EXPECT_EQ(PiecesAround(pane, offset, type), PiecesAround(oracle, offset, type))
            << BoundaryName(type) << " at " << offset;
  }
}

// Caret and selection as told, in words.
std::string CaretAndSelection(QAccessibleTextInterface* text) {
  int start = -1;
  int end = -1;
  text->selection(0, &start, &end);
  return QStringLiteral("caret %1, %2 selection(s), [%3,%4)")
      .arg(text->cursorPosition())
      .arg(text->selectionCount())
      .arg(start)
      .arg(end)
      .toStdString();
}

// The steps build on one another in the same two boxes: the selection removed is the one set
// backwards before it, and the last one is added while the caret stands at 13, the end of the
// text.
TEST(ReportPaneAccessible, CaretAndSelectionAsQPlainTextEdit) {
  PaneAndOracle boxes(QStringLiteral("one two\nthree"));
  const struct {
    const char* what;
    std::function<void(QAccessibleTextInterface*)> act;
  } steps[] = {
      {"caret put", [](auto* text) { text->setCursorPosition(5); }},
      {"selection set backwards", [](auto* text) { text->setSelection(0, 10, 3); }},
      {"selection removed", [](auto* text) { text->removeSelection(0); }},
      {"caret put at the end", [](auto* text) { text->setCursorPosition(13); }},
      {"selection added", [](auto* text) { text->addSelection(2, 9); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    for (QWidget* box : boxes.Both()) step.act(TextOf(box));
    EXPECT_EQ(CaretAndSelection(TextOf(&boxes.pane)), CaretAndSelection(TextOf(&boxes.oracle)));
  }
  // Comparing the two boxes would also pass if neither did anything, so the last selection is
  // checked by itself: offsets 2 to 9 of "one two\nthree" are the e, the space, the word two, the
  // break and the t.
  EXPECT_EQ(boxes.pane.selectedText(), QStringLiteral("e two\nt"));
}

TEST(ReportPaneAccessible, RoleAndStatesAsQPlainTextEdit) {
  PaneAndOracle boxes(QStringLiteral("x"));
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "editable");
    boxes.pane.setReadOnly(readOnly);
    boxes.oracle.setReadOnly(readOnly);
    QAccessibleInterface* pane = Accessible(&boxes.pane);
    QAccessibleInterface* oracle = Accessible(&boxes.oracle);
    EXPECT_EQ(pane->role(), oracle->role());
    // Five flags are compared by name and not the whole state. The two boxes are windows of their
    // own, and flags such as active or focused can rightly differ between them.
    const QAccessible::State p = pane->state();
    const QAccessible::State o = oracle->state();
    EXPECT_EQ(p.readOnly, o.readOnly);
    EXPECT_EQ(p.editable, o.editable);
    EXPECT_EQ(p.multiLine, o.multiLine);
    EXPECT_EQ(p.focusable, o.focusable);
    EXPECT_EQ(p.selectableText, o.selectableText);
  }
}

TEST(ReportPaneAccessible, EditsGoThroughThePaneSoUndoAndReadOnlyHold) {
  PaneAndOracle boxes(QStringLiteral("one two\nthree"));
  for (QWidget* box : boxes.Both()) {
    QAccessibleEditableTextInterface* text = EditableTextOf(box);
    ASSERT_NE(text, nullptr);
    // Traced: the insertion gives "one and\nno two\nthree", with CR LF taken as one break.
    // Deleting 0 to 2 leaves "e and\nno two\nthree", and 2 to 5 is then the word and, which is
    // replaced by AND.
    text->insertText(3, QStringLiteral(" and\r\nno"));
    text->deleteText(0, 2);
    text->replaceText(2, 5, QStringLiteral("AND"));
  }
  EXPECT_EQ(boxes.pane.toPlainText(), boxes.oracle.toPlainText());
  EXPECT_EQ(boxes.pane.toPlainText(), QStringLiteral("e AND\nno two\nthree"));
  // Each edit is a step of its own.
  for (int step = 0; step < 3; ++step) boxes.pane.undo();
  // Three undo steps for three calls, so a replacement has to count as one. Were it a removal and
  // an insertion of their own, the first edit would still stand here.
  EXPECT_EQ(boxes.pane.toPlainText(), QStringLiteral("one two\nthree"));
  // Unlike QPlainTextEdit's, the pane's interface leaves a read-only text alone.
  boxes.pane.setReadOnly(true);
  EditableTextOf(&boxes.pane)->insertText(0, QStringLiteral("x"));
  EditableTextOf(&boxes.pane)->deleteText(0, 3);
  EXPECT_EQ(boxes.pane.toPlainText(), QStringLiteral("one two\nthree"));
}

TEST(ReportPaneAccessible, CharacterRectanglesAndPointsFromThePanesLayout) {
  PaneAndOracle boxes(QStringLiteral("Wide words\nand\tmore"));
  QAccessibleTextInterface* pane = TextOf(&boxes.pane);
  QAccessibleTextInterface* oracle = TextOf(&boxes.oracle);
  for (int offset = 0; offset < pane->characterCount(); ++offset) {
    SCOPED_TRACE(offset);
    const QRect rect = pane->characterRect(offset);
    const QRect expected = oracle->characterRect(offset);
    // Across as QPlainTextEdit; down where the pane shows the line (its caret's line).
    EXPECT_EQ(rect.x(), expected.x());
    EXPECT_EQ(rect.width(), expected.width());
    EXPECT_EQ(rect.height(), expected.height());
    // The caret is put before the character to learn where the pane draws that line; the rectangle
    // was taken first. cursorRect is in viewport coordinates and is mapped to the screen to match.
    boxes.pane.setCursorPosition(offset);
    const QRect caret(boxes.pane.viewport()->mapToGlobal(boxes.pane.cursorRect().topLeft()),
                      boxes.pane.cursorRect().size());
    EXPECT_TRUE(caret.top() <= rect.center().y() && rect.center().y() <= caret.bottom())
        << "character at y " << rect.center().y() << ", caret from " << caret.top() << " to "
        << caret.bottom();
    if (rect.width() > 0) {
      EXPECT_EQ(pane->offsetAtPoint(rect.center()), offset);
    }
  }
  EXPECT_EQ(pane->characterRect(pane->characterCount()), QRect());
  // The point is inside the viewport but to the right of and below the two short lines, so there
  // is no character under it. The next one lies 5 pixels left of the pane itself.
  const QPoint pastTheText = boxes.pane.viewport()->mapToGlobal(QPoint(230, 100));
  EXPECT_EQ(pane->offsetAtPoint(pastTheText), -1);
  EXPECT_EQ(pane->offsetAtPoint(boxes.pane.mapToGlobal(QPoint(-5, 5))), -1);
}

TEST(ReportPaneAccessible, ScrollsASubstringIntoViewLeavingTheCaret) {
  QString text;
  for (int line = 0; line < 500; ++line) text += QStringLiteral("line %1\n").arg(line);
  ReportPane pane(text);
  pane.resize(240, 160);
  pane.show();
  const int start = static_cast<int>(text.indexOf(QStringLiteral("line 400")));
  TextOf(&pane)->scrollToSubstring(start, start + 8);
  const auto [first, last] = pane.linesInView();
  EXPECT_TRUE(first <= 400 && 400 < last) << "lines " << first << " to " << last << " in view";
  EXPECT_EQ(pane.cursorPosition(), 0);
}

// The text events sent while it lives, each in words, per object.
class EventRecorder {
 public:
  EventRecorder() {
    // The handler reads this pointer, so it is set before the handler is installed. One recorder
    // can live at a time, as both are global.
    recorder_ = this;
    QAccessible::installUpdateHandler(&Record);
    // The test platform has no screen reader bridge: the platform's switch, as a bridge sets it.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
  }
  // Undone in the reverse order: the pointer is cleared last, when no event can reach Record any
  // more.
  ~EventRecorder() {
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    QAccessible::installUpdateHandler(nullptr);
    recorder_ = nullptr;
  }
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  // Takes the events out and leaves an empty list, so each comparison sees what was told since the
  // last one. An object that told nothing gives an empty list.
  std::vector<std::string> Take(QObject* object) { return std::exchange(told_[object], {}); }

 private:
  // Static because Qt takes a plain function as its handler. The event is turned into words at
  // once, as it belongs to the sender and may be gone after the call; kinds that Describe does not
  // know come back as an empty string and are dropped.
  static void Record(QAccessibleEvent* event) {
    const QString told = Describe(event);
    if (!told.isEmpty()) recorder_->told_[event->object()].push_back(told.toStdString());
  }
  static QString Describe(QAccessibleEvent* event) {
    // Line breaks shown, so that a difference in them is seen.
    const auto shown = [](QString text) {
      return text.replace(QChar::ParagraphSeparator, QStringLiteral("<PS>"))
          .replace(QLatin1Char('\n'), QStringLiteral("<LF>"));
    };
    switch (event->type()) {
      case QAccessible::TextInserted: {
        const auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        return QStringLiteral("inserted at %1 \"%2\", caret %3")
            .arg(e->changePosition())
            .arg(shown(e->textInserted()))
            .arg(e->cursorPosition());
      }
      case QAccessible::TextRemoved: {
        const auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        return QStringLiteral("removed at %1 \"%2\", caret %3")
            .arg(e->changePosition())
            .arg(shown(e->textRemoved()))
            .arg(e->cursorPosition());
      }
      case QAccessible::TextUpdated: {
        const auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        return QStringLiteral("replaced at %1 \"%2\" by \"%3\", caret %4")
            .arg(e->changePosition())
            .arg(shown(e->textRemoved()), shown(e->textInserted()))
            .arg(e->cursorPosition());
      }
      case QAccessible::TextCaretMoved:
        return QStringLiteral("caret %1")
            .arg(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
      case QAccessible::TextSelectionChanged: {
        const auto* e = static_cast<QAccessibleTextSelectionEvent*>(event);
        return QStringLiteral("selection %1 to %2").arg(e->selectionStart()).arg(e->selectionEnd());
      }
      default:
        return {};
    }
  }

  static inline EventRecorder* recorder_ = nullptr;
  std::map<QObject*, std::vector<std::string>> told_;
};

TEST(ReportPaneAccessible, TellsTypingDeletingSelectingAndMovingAsQPlainTextEdit) {
  PaneAndOracle boxes(QStringLiteral("one two\nthree"));
  // Declared after the boxes, so it is destroyed first and the boxes go when nothing is listening.
  // What they told while being built is not recorded either.
  EventRecorder recorder;
  // Each step starts from the text and caret the one before left. From "one two\nthree": "abone
  // two\nthree", a break after ab, the break gone again, then the o deleted, which leaves "abne
  // two\nthree" with the caret at 2.
  const struct {
    const char* what;
    std::function<void(QWidget*)> act;
  } steps[] = {
      {"typing", [](QWidget* box) { QTest::keyClicks(box, QStringLiteral("ab")); }},
      {"a line break typed", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }},
      {"backspace", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Backspace); }},
      {"delete", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Delete); }},
      {"moving right, then down",
       [](QWidget* box) {
         QTest::keyClick(box, Qt::Key_Right);
         QTest::keyClick(box, Qt::Key_Down);
       }},
      {"selecting with shift",
       [](QWidget* box) {
         QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
         QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
       }},
      {"typing over the selection",
       [](QWidget* box) { QTest::keyClicks(box, QStringLiteral("X")); }},
      {"a selection collapsed by moving",
       [](QWidget* box) {
         QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
         QTest::keyClick(box, Qt::Key_Right);
       }},
      {"a selection deleted",
       [](QWidget* box) {
         QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
         QTest::keyClick(box, Qt::Key_Delete);
       }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    for (QWidget* box : boxes.Both()) step.act(box);
    EXPECT_EQ(recorder.Take(&boxes.pane), recorder.Take(&boxes.oracle));
  }
  EXPECT_EQ(boxes.pane.toPlainText(), boxes.oracle.toPlainText());
}

TEST(ReportPaneAccessible, TellsANewTextAsTheOldRemovedAndTheNewInserted) {
  ReportPane pane(QStringLiteral("old"));
  pane.setCursorPosition(2);
  EventRecorder recorder;
  // The old text is told as blanks of its length: three for "old", and eight for "new\ntext",
  // whose CR LF has become one break (3 + 1 + 4). The insertion tells the caret at its end, 8,
  // before the caret goes to 0.
  pane.setPlainText(QStringLiteral("new\r\ntext"));
  EXPECT_EQ(recorder.Take(&pane),
            (std::vector<std::string>{"removed at 0 \"   \", caret 0",
                                      "inserted at 0 \"new<PS>text\", caret 8", "caret 0"}));
  pane.setPlainText(QString());
  EXPECT_EQ(recorder.Take(&pane), std::vector<std::string>{"removed at 0 \"        \", caret 0"});
}

}  // namespace
}  // namespace qel::test
