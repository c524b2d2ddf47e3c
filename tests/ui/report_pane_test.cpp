// The report pane: the text it is given comes back as QPlainTextEdit would hold it, editing
// gives the text expected, Tab leaves it, it scrolls and paints as QPlainTextEdit does, and a
// long text is laid out only where it is seen.
#include "report_pane.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <functional>

#include "line_indexed_text.h"
#include "pane_and_oracle.h"

namespace qel::test {
namespace {

// The text a QPlainTextEdit holds after setPlainText, its paragraphs joined by '\n'.
QString AsPlainTextEditHolds(const QString& text) {
  QPlainTextEdit edit;
  edit.setPlainText(text);
  // toRawText keeps no-break spaces, which the document's toPlainText would turn into ordinary
  // ones, and gives U+2029 between paragraphs. Only that character is replaced, so a line
  // separator, U+2028, stays as it is.
  return edit.document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

TEST(ReportPane, TakesTheTextAtOnceAndGivesItBackAsQPlainTextEditHoldsIt) {
  const QString line = QStringLiteral("Player\t1234\tsome name here\n");
  // A lone CR, a CR LF and a U+2029 each count as one break, and the line count is the breaks plus
  // one: "a\r\nb\rc" has 3 lines. In the last case the CR is at index 65535 and the LF at 65536,
  // so the pair lies across a multiple of 64 Ki.
  struct Case {
    const char* what;
    QString text;
    QString expected;  // also checked against what QPlainTextEdit holds
    int lines;
  } const cases[] = {
      {"LF", QStringLiteral("a\nb"), QStringLiteral("a\nb"), 2},
      {"CR LF and a lone CR", QStringLiteral("a\r\nb\rc"), QStringLiteral("a\nb\nc"), 3},
      {"no-break spaces stay", QStringLiteral("No-break\u00A0space\u00A0\n"),
       QStringLiteral("No-break\u00A0space\u00A0\n"), 2},
      {"empty", QString(), QString(), 1},
      {"one line, no final break", QStringLiteral("Text1"), QStringLiteral("Text1"), 1},
      {"a final break ends with an empty line", QStringLiteral("a\n"), QStringLiteral("a\n"), 2},
      {"paragraph separator", QStringLiteral("a\u2029b"), QStringLiteral("a\nb"), 2},
      {"line separator stays inside its line", QStringLiteral("a\u2028b"),
       QStringLiteral("a\u2028b"), 1},
      {"many lines", line.repeated(10000), line.repeated(10000), 10001},
      {"one long line", QString(200000, QLatin1Char('x')), QString(200000, QLatin1Char('x')), 1},
      {"CR LF after 64 Ki characters",
       QString(65535, QLatin1Char('a')) + QStringLiteral("\r\n") + QString(70000, QLatin1Char('b')),
       QString(65535, QLatin1Char('a')) + QStringLiteral("\n") + QString(70000, QLatin1Char('b')),
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The pane starts with another text, so each case also shows that setPlainText leaves nothing
    // of it behind, neither in the text nor in the line count or the undo steps.
    ReportPane pane(QStringLiteral("Text1"));
    pane.setPlainText(c.text);
    EXPECT_EQ(pane.toPlainText(), c.expected);
    EXPECT_EQ(pane.toPlainText(), AsPlainTextEditHolds(c.text));
    EXPECT_EQ(pane.lineCount(), c.lines);
    EXPECT_EQ(pane.cursorPosition(), 0);
    EXPECT_FALSE(pane.isUndoAvailable());
  }
}

// Replace has to leave the text and its line index just as building a new object from the
// resulting text would. The fresh object is the measure, and each line start, line and position is
// compared with it.
TEST(LineIndexedText, EditsKeepTheIndexAsANewOneWouldBe) {
  struct Case {
    const char* what;
    const char* text;
    // A half-open range, with both ends equal for a plain insertion. In "ab\ncd\nef\ngh" the range
    // 1 to 7 takes "b\ncd\ne", so a and f stay; the CR LF put between them becomes one break,
    // which gives "aX\nYf\ngh".
    qsizetype from, to;
    const char* inserted;
    const char* expected;
  } const cases[] = {
      {"type inside a line", "ab\ncd", 1, 1, "x", "axb\ncd"},
      {"join two lines", "ab\ncd\nef", 2, 3, "", "abcd\nef"},
      {"split a line", "abcd\nef", 2, 2, "\n", "ab\ncd\nef"},
      {"replace across lines", "ab\ncd\nef\ngh", 1, 7, "X\r\nY", "aX\nYf\ngh"},
      {"delete everything", "ab\ncd", 0, 5, "", ""},
      {"insert lines at the end", "ab", 2, 2, "\n\n", "ab\n\n"},
      {"insert at the start", "ab\ncd", 0, 0, "z\n", "z\nab\ncd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineIndexedText text{QString::fromLatin1(c.text)};
    text.Replace(c.from, c.to, QString::fromLatin1(c.inserted));
    const LineIndexedText fresh{QString::fromLatin1(c.expected)};
    EXPECT_EQ(text.Text(), fresh.Text());
    ASSERT_EQ(text.LineCount(), fresh.LineCount());
    for (int line = 0; line < fresh.LineCount(); ++line) {
      EXPECT_EQ(text.LineStart(line), fresh.LineStart(line)) << line;
      EXPECT_EQ(text.Line(line), fresh.Line(line)) << line;
    }
    // Size() itself is a valid position, the one after the last character, where the caret stands
    // at the end of the text.
    for (qsizetype at = 0; at <= fresh.Size(); ++at) EXPECT_EQ(text.LineOf(at), fresh.LineOf(at));
  }
}

// A whole text replaced (select all and paste) is the string given, not a copy of it: an undo
// record holding the text before and the one after holds no third copy.
TEST(LineIndexedText, AWholeTextReplacedSharesTheStringGiven) {
  // Strings of their own (a literal's data is not counted, so shares with nothing).
  LineIndexedText text{QString::fromLatin1("one\ntwo")};
  // Taking this copy copies no characters, as QString shares its data until one holder changes it.
  // It stands for the text an undo record would hold.
  const QString before = text.Text();
  const QString pasted = QString::fromLatin1("three\nfour\nfive");
  // The string has LF breaks only, so it can be held just as given. isSharedWith compares the data
  // the two strings point to and not their characters, so an equal copy would fail.
  text.Replace(0, text.Size(), pasted);
  EXPECT_TRUE(text.Text().isSharedWith(pasted));
  EXPECT_EQ(text.LineCount(), 3);
  EXPECT_EQ(before, QStringLiteral("one\ntwo")) << "the text before is kept as it was";
  // Replaced again by the text before, as an undo does: that string comes back.
  text.Replace(0, text.Size(), before);
  EXPECT_TRUE(text.Text().isSharedWith(before));
  EXPECT_EQ(text.LineCount(), 2);
}

// A pane shown in a window of its own, of the size of the window's player pane.
struct ShownPane {
  explicit ShownPane(const QString& text, QSize size = {593, 329}) : pane(text) {
    // With both bars fixed, the width left for the text doesn't change with its length, so lines
    // wrap at the same place whatever a case puts in.
    pane.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pane.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane.setTabChangesFocus(true);
    pane.resize(size);
    pane.show();
    if (!QTest::qWaitForWindowExposed(&pane)) ADD_FAILURE() << "the pane was not shown";
  }
  ReportPane pane;
};

TEST(ReportPane, EditingGivesTheTextExpected) {
  using Keys = std::function<void(ReportPane&)>;
  // The keys act on the text and selection given, and the text, the caret and the line count are
  // checked after. Caret offsets count a break as one: after the paste, "aX\nY" is 4 characters,
  // though the clipboard held CR LF.
  struct Case {
    const char* what;
    const char* text;
    qsizetype anchor, cursor;  // the selection before
    Keys keys;
    const char* expected;
    qsizetype cursorAfter;
  } const cases[] = {
      {"typing", "ab", 2, 2, [](ReportPane& p) { QTest::keyClicks(&p, "xy"); }, "abxy", 4},
      {"Backspace across a line break", "ab\ncd", 3, 3,
       [](ReportPane& p) { QTest::keyClick(&p, Qt::Key_Backspace); }, "abcd", 2},
      {"Delete joins the next line", "ab\ncd", 2, 2,
       [](ReportPane& p) { QTest::keyClick(&p, Qt::Key_Delete); }, "abcd", 2},
      {"Enter splits the line", "abcd", 2, 2,
       [](ReportPane& p) { QTest::keyClick(&p, Qt::Key_Return); }, "ab\ncd", 3},
      {"paste over a selection", "abcd", 1, 3,
       [](ReportPane& p) {
         QGuiApplication::clipboard()->setText(QStringLiteral("X\r\nY"));
         QTest::keyClick(&p, Qt::Key_V, Qt::ControlModifier);
       },
       "aX\nYd", 4},
      {"Shift selects, typing replaces", "abcd", 0, 0,
       [](ReportPane& p) {
         QTest::keyClick(&p, Qt::Key_Right, Qt::ShiftModifier);
         QTest::keyClick(&p, Qt::Key_Right, Qt::ShiftModifier);
         QTest::keyClicks(&p, "Z");
       },
       "Zcd", 1},
      {"Backspace deletes a selection across lines", "ab\ncd\nef", 1, 7,
       [](ReportPane& p) { QTest::keyClick(&p, Qt::Key_Backspace); }, "af", 1},
      {"Ctrl+A and Delete empty the pane", "ab\ncd", 0, 0,
       [](ReportPane& p) {
         QTest::keyClick(&p, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClick(&p, Qt::Key_Delete);
       },
       "", 0},
      {"cut and paste at the end", "ab\ncd", 0, 3,
       [](ReportPane& p) {
         // Cutting 0 to 3 takes "ab\n" and leaves "cd". Pasted at the end it gives "cdab\n", with
         // the caret at 5 on the empty last line.
         QTest::keyClick(&p, Qt::Key_X, Qt::ControlModifier);
         QTest::keyClick(&p, Qt::Key_End, Qt::ControlModifier);
         QTest::keyClick(&p, Qt::Key_V, Qt::ControlModifier);
       },
       "cdab\n", 5},
      {"Down then Home and End", "abc\ndefgh\nij", 1, 1,
       [](ReportPane& p) {
         // Home and End act on the caret's line and not on the whole text. The second line starts
         // at 4, so after Home and one typed character the caret is at 5.
         QTest::keyClick(&p, Qt::Key_Down);
         QTest::keyClick(&p, Qt::Key_End);
         QTest::keyClicks(&p, "!");
         QTest::keyClick(&p, Qt::Key_Home);
         QTest::keyClicks(&p, "^");
       },
       "abc\n^defgh!\nij", 5},
      {"typing then Ctrl+Z undoes it", "ab", 1, 1,
       [](ReportPane& p) {
         QTest::keyClicks(&p, "xyz");
         QTest::keyClick(&p, Qt::Key_Z, Qt::ControlModifier);
       },
       "ab", 1},
      {"no-break spaces stay through edits", "a\u00A0b", 3, 3,
       [](ReportPane& p) { QTest::keyClicks(&p, "c"); }, "a\u00A0bc", 4},
  };
  // One pane serves all the cases; setPlainText puts in each new text and drops the undo steps of
  // the case before.
  ShownPane shown{QString()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReportPane& pane = shown.pane;
    pane.setPlainText(QString::fromUtf8(c.text));
    // The first call sets anchor and caret together, the second moves the caret and keeps the
    // anchor. With equal offsets nothing is selected.
    pane.setCursorPosition(c.anchor);
    pane.setCursorPosition(c.cursor, true);
    c.keys(pane);
    EXPECT_EQ(pane.toPlainText(), QString::fromUtf8(c.expected));
    EXPECT_EQ(pane.cursorPosition(), c.cursorAfter);
    EXPECT_EQ(pane.lineCount(), QString::fromUtf8(c.expected).count(QLatin1Char('\n')) + 1);
  }
}

TEST(ReportPane, CopyCarriesTheSelectionAsQPlainTextEditDoes) {
  ShownPane shown(QStringLiteral("one\u00A0two\nthree"));
  // Positions 4 to 9 are "two\nt": the no-break space at 3 is left out here and comes in with
  // selectAll below.
  shown.pane.setCursorPosition(4);
  shown.pane.setCursorPosition(9, true);
  QTest::keyClick(&shown.pane, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(shown.pane.selectedText(), QStringLiteral("two\nt"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("two\nt"));
  shown.pane.selectAll();
  shown.pane.copy();
  // On the clipboard the no-break space has become an ordinary one, as QPlainTextEdit copies it,
  // while the pane's own text keeps it.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one two\nthree"));
  // The context menu holds what QPlainTextEdit's does, in its order.
  auto texts = [](QMenu* built) {
    std::unique_ptr<QMenu> menu(built);
    QStringList actions;
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) actions << action->text().section(QLatin1Char('\t'), 0, 0);
    return actions;
  };
  QPlainTextEdit edit(QStringLiteral("one two\nthree"));
  EXPECT_EQ(texts(shown.pane.createStandardContextMenu()), texts(edit.createStandardContextMenu()));
  EXPECT_EQ(texts(shown.pane.createStandardContextMenu()),
            QStringList({"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"}));
}

// Undo and redo, by their keys, with the signals a Qt text box gives as they change: the same
// texts and the same signals as QPlainTextEdit driven by the same keys.
TEST(ReportPane, UndoAndRedoWithTheSignalsOfAQtTextBox) {
  QWidget window;
  auto* pane = new ReportPane(QStringLiteral("ab"), &window);
  auto* edit = new QPlainTextEdit(QStringLiteral("ab"), &window);
  edit->move(0, 200);
  window.show();
  struct Told {
    std::vector<bool> copy, undo, redo;
  } paneTold, editTold;
  auto listen = [](auto* box, Told& told) {
    // The signal is named through the type of the box passed in, so one lambda serves both
    // classes, which give these signals under the same names.
    QObject::connect(box, &std::remove_pointer_t<decltype(box)>::copyAvailable,
                     [&](bool b) { told.copy.push_back(b); });
    QObject::connect(box, &std::remove_pointer_t<decltype(box)>::undoAvailable,
                     [&](bool b) { told.undo.push_back(b); });
    QObject::connect(box, &std::remove_pointer_t<decltype(box)>::redoAvailable,
                     [&](bool b) { told.redo.push_back(b); });
  };
  listen(pane, paneTold);
  listen(edit, editTold);
  const std::function<void(QWidget*)> steps[] = {
      [](QWidget* w) { QTest::keyClick(w, Qt::Key_End, Qt::ControlModifier); },
      [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); },
      [](QWidget* w) { QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier); },
      [](QWidget* w) { QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier); },
      [](QWidget* w) { QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); },
      [](QWidget* w) { QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier); },
  };
  // What the oracle holds after each step: the first moves the caret, the third selects all, and
  // neither changes the text. The rest are a break typed, undone, redone and undone again.
  const char* const texts[] = {"ab", "ab\n", "ab\n", "ab", "ab\n", "ab"};
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    steps[i](pane);
    steps[i](edit);
    EXPECT_EQ(edit->toPlainText(), texts[i]) << "the oracle's own step";
    EXPECT_EQ(pane->toPlainText(), edit->toPlainText());
    EXPECT_EQ(pane->isUndoAvailable(), edit->document()->isUndoAvailable());
    EXPECT_EQ(pane->isRedoAvailable(), edit->document()->isRedoAvailable());
  }
  // Compared once all steps are done and as whole lists, so a signal given twice, left out or
  // given in another order fails.
  EXPECT_EQ(paneTold.copy, editTold.copy) << "copyAvailable";
  EXPECT_EQ(paneTold.undo, editTold.undo) << "undoAvailable";
  EXPECT_EQ(paneTold.redo, editTold.redo) << "redoAvailable";
  // Undo makes a redo available, the redo uses it up and the last undo brings it back. That gives
  // true, false, true, and shows that the oracle's list wasn't empty.
  EXPECT_EQ(editTold.redo, (std::vector<bool>{true, false, true})) << "the oracle's redoAvailable";
}

// The steps undo takes back, as QPlainTextEdit groups them: a run of typing, a run of single
// characters deleted, a paste with the typing after it; a line break is a step of its own. Each
// case is undone to its start and redone to its end, both boxes compared at every step.
TEST(ReportPane, UndoTakesBackTheStepsQPlainTextEditTakes) {
  // The steps are keys, typing or a function of the case's own, each given to both boxes. For
  // "abcd" typed, two Backspaces and "xy" typed, undoSteps is 3: the typing, the run of deletions
  // and the new typing.
  struct Case {
    const char* what;
    const char* text;  // the caret at its end
    std::vector<BoxStep> steps;
    int undoSteps;  // as the oracle counts them
  } const cases[] = {
      {"typing, a line break, typing", "", {Type("ab cd"), Press(Qt::Key_Return), Type("ef")}, 3},
      {"typing on after a caret moved off and back",
       "",
       {Type("ab"), Press(Qt::Key_Left), Press(Qt::Key_Right), Type("cd")},
       1},
      {"typing elsewhere starts a step", "", {Type("ab"), Press(Qt::Key_Left), Type("cd")}, 2},
      {"Backspaces after typing",
       "",
       {Type("abcd"), Press(Qt::Key_Backspace), Press(Qt::Key_Backspace), Type("xy")},
       3},
      {"Backspace and Delete in one run",
       "abcdef",
       {Press(Qt::Key_Left), Press(Qt::Key_Left), Press(Qt::Key_Backspace), Press(Qt::Key_Delete),
        Press(Qt::Key_Delete)},
       1},
      {"Delete at the start",
       "abcdef",
       {Press(Qt::Key_Home), Press(Qt::Key_Delete), Press(Qt::Key_Delete)},
       1},
      {"a line break deleted is a step of its own",
       "ab\ncd",
       {Press(Qt::Key_Backspace), Press(Qt::Key_Backspace), Press(Qt::Key_Backspace),
        Press(Qt::Key_Backspace)},
       3},
      {"a selection deleted, then Backspaces",
       "abcdef",
       {Press(Qt::Key_Left, Qt::ShiftModifier), Press(Qt::Key_Backspace), Press(Qt::Key_Backspace),
        Press(Qt::Key_Backspace)},
       2},
      {"words deleted one step each",
       "one two three",
       {Press(Qt::Key_Backspace, Qt::ControlModifier),
        Press(Qt::Key_Backspace, Qt::ControlModifier)},
       2},
      // The oracle's step that changes no text before a line break on an empty line.
      {"line breaks on an empty line",
       "ab\n",
       {Press(Qt::Key_Return), Type("x"), Press(Qt::Key_Backspace), Press(Qt::Key_Return)},
       6},
      {"typing over a selection, typing on",
       "abcd",
       {Press(Qt::Key_Left, Qt::ShiftModifier), Press(Qt::Key_Left, Qt::ShiftModifier), Type("xy")},
       1},
      {"a paste after typing, typing on",
       "",
       {Type("ab"),
        [](QWidget* box, QWidget*) {
          QGuiApplication::clipboard()->setText(QStringLiteral("P\nQ"));
          QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        },
        Type("cd")},
       2},
      {"select all, cut, paste",
       "one\ntwo",
       {Press(Qt::Key_A, Qt::ControlModifier), Press(Qt::Key_X, Qt::ControlModifier),
        Press(Qt::Key_V, Qt::ControlModifier)},
       2},
      {"typing after an undo starts a step",
       "",
       {Type("ab"), Press(Qt::Key_Return), Press(Qt::Key_Z, Qt::ControlModifier), Type("x")},
       2},
      {"tabs and line separators go on the typing",
       "",
       {Type("a\tb"), Press(Qt::Key_Return, Qt::ShiftModifier), Type("c")},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PaneAndOracle both{QString::fromUtf8(c.text)};
    both.Do(Press(Qt::Key_End, Qt::ControlModifier));
    for (const BoxStep& step : c.steps) both.Do(step);
    ASSERT_EQ(both.Differences(), "") << "after the keys";
    int undone = 0;
    // The oracle says when the start is reached. The bound of 20 is above any count in the table
    // and ends the loop if undo stays available.
    while (both.edit.document()->isUndoAvailable() && undone < 20) {
      both.Do([](QWidget* box, QWidget*) { QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier); });
      ++undone;
      ASSERT_EQ(both.Differences(), "") << "after undo " << undone;
    }
    EXPECT_EQ(undone, c.undoSteps) << "the oracle's own steps";
    for (int redone = 1; redone <= undone; ++redone) {
      both.Do(Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
      ASSERT_EQ(both.Differences(), "") << "after redo " << redone;
    }
  }
}

// A character beyond the 16-bit range is typed, moved over, deleted and hit whole: the caret
// never lands between its two halves, wherever QPlainTextEdit's does not.
TEST(ReportPane, ACharacterOfTwoHalvesIsTypedAndDeletedWhole) {
  // U+1F600 takes two UTF-16 units in a QString, a high and a low surrogate, and caret positions
  // count units. One Left over it must therefore move the caret by 2.
  const QString grin = QString::fromUcs4(U"\U0001F600");
  struct Case {
    const char* what;
    QString text;  // the caret at its end
    std::vector<BoxStep> steps;
  } const cases[] = {
      {"typed by a key", QStringLiteral("a"), {PressText(grin), Type("b")}},
      {"typed by the input method", QStringLiteral("a"), {[&grin](QWidget* box, QWidget*) {
         QInputMethodEvent commit;
         commit.setCommitString(grin);
         QApplication::sendEvent(box, &commit);
       }}},
      {"Backspace", QStringLiteral("a") + grin, {Press(Qt::Key_Backspace)}},
      {"Delete",
       QStringLiteral("a") + grin + QStringLiteral("b"),
       {Press(Qt::Key_Left), Press(Qt::Key_Left), Press(Qt::Key_Delete)}},
      {"Left over it", grin + grin, {Press(Qt::Key_Left)}},
      {"Left and Right", grin + grin, {Press(Qt::Key_Home), Press(Qt::Key_Right)}},
      {"selected by Shift",
       QStringLiteral("a") + grin,
       {Press(Qt::Key_Home), Press(Qt::Key_Right, Qt::ShiftModifier),
        Press(Qt::Key_Right, Qt::ShiftModifier)}},
      {"typed, then undone",
       QStringLiteral("a"),
       {PressText(grin), PressText(grin), Press(Qt::Key_Z, Qt::ControlModifier)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PaneAndOracle both(c.text);
    both.Do(Press(Qt::Key_End, Qt::ControlModifier));
    for (const BoxStep& step : c.steps) {
      both.Do(step);
      EXPECT_EQ(both.Differences(), "");
    }
  }
  // Clicks and drags across every pixel of a line of them.
  PaneAndOracle both(grin.repeated(6) + QStringLiteral("\nx"));
  const int y = 4 + both.pane.fontMetrics().lineSpacing() / 2;
  const int width = both.pane.fontMetrics().horizontalAdvance(grin.repeated(6));
  // Six of them are 12 units, and the break after them is at 12. Clicks go from the left edge to 8
  // pixels past the line's end, where the caret should stop before the break.
  for (int x = 0; x < width + 8; ++x) {
    both.Do(Click({x, y}));
    ASSERT_EQ(both.Differences(), "") << "a click at x " << x;
    // A caret between the halves would have a low surrogate right after it. The second line in the
    // text makes sure that there is a character to look at when the caret is at the end of the
    // first.
    ASSERT_FALSE(both.pane.toPlainText().at(both.pane.cursorPosition()).isLowSurrogate());
    both.Do(Click({2, y}));
    both.Do(Click({x, y}, Qt::ShiftModifier));
    ASSERT_EQ(both.Differences(), "") << "a selection to x " << x;
  }
}

TEST(ReportPane, TabLeavesThePaneUnlessItTypesTabs) {
  QWidget window;
  auto* pane = new ReportPane(QStringLiteral("Text1"), &window);
  auto* next = new QPlainTextEdit(&window);
  next->move(0, 200);
  pane->setTabChangesFocus(true);
  window.show();
  window.activateWindow();
  // Keyboard focus goes to a widget only in the active window, so the checks on focusWidget below
  // could fail without this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  pane->setFocus();
  QTest::keyClick(pane, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), next);
  EXPECT_EQ(pane->toPlainText(), "Text1");
  pane->setTabChangesFocus(false);
  pane->setFocus();
  QTest::keyClick(pane, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), pane);
  // The Tab that left the pane typed nothing, and the caret was still at 0, so the tab character
  // comes first.
  EXPECT_EQ(pane->toPlainText(), "\tText1");
}

// Gives count + 1 lines: the last one has no break after it, so the text doesn't end in an empty
// line.
QString NumberedLines(int count, const QString& tail = {}) {
  QString text;
  for (int i = 0; i < count; ++i) text += QStringLiteral("Line %1%2\n").arg(i).arg(tail);
  return text + QStringLiteral("The last line");
}

TEST(ReportPane, ScrollsByLinesAsQPlainTextEditDoesAndShowsTheLastLineAtTheEnd) {
  const QString wrapping = QStringLiteral(" a few words that wrap").repeated(8);
  struct Case {
    const char* what;
    QString text;
    bool lineAStep;  // no line wraps: one step of the bar is one line
  } const cases[] = {
      {"short lines", NumberedLines(1000), true},
      {"lines that wrap", NumberedLines(300, wrapping), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShownPane shown(c.text);
    ReportPane& pane = shown.pane;
    QPlainTextEdit edit;
    edit.setPlainText(c.text);
    // The edit has the pane's size and a bar that is always on, so both wrap at the same width and
    // the ranges of their bars can be compared.
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit.resize(pane.size());
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    QScrollBar& bar = *pane.verticalScrollBar();
    EXPECT_EQ(bar.maximum(), edit.verticalScrollBar()->maximum());
    EXPECT_EQ(bar.pageStep(), edit.verticalScrollBar()->pageStep());
    bar.setValue(10);
    // Where lines wrap, ten steps of the bar may be fewer than ten lines of text, so the first
    // line in view is checked for short lines only.
    if (c.lineAStep) {
      EXPECT_EQ(pane.linesInView().first, 10);
    }
    // The end: by the bar, then by Ctrl+End.
    bar.setValue(bar.maximum());
    EXPECT_EQ(pane.linesInView().second, pane.lineCount());
    // Back to the top first, so that it is Ctrl+End that scrolls and not the position the bar was
    // left at.
    pane.setCursorPosition(0);
    bar.setValue(0);
    QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(pane.cursorPosition(), pane.toPlainText().size());
    EXPECT_TRUE(pane.viewport()->rect().contains(pane.cursorRect())) << c.what;
    EXPECT_EQ(pane.linesInView().second, pane.lineCount());
    // Page Up goes back about a view's height; Ctrl+Home to the top.
    QTest::keyClick(&pane, Qt::Key_PageUp);
    // The view has to scroll and the caret to go with it; a Page Up that moved only the bar would
    // leave the caret outside the view.
    EXPECT_LT(bar.value(), bar.maximum());
    EXPECT_TRUE(pane.viewport()->rect().contains(pane.cursorRect()));
    QTest::keyClick(&pane, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(pane.cursorPosition(), 0);
  }
}

TEST(ReportPane, PaintsAsQPlainTextEditDoes) {
  // The text brings together what is easily drawn otherwise: a no-break space, a tab and a last
  // line that wraps.
  const QString text = NumberedLines(40, QStringLiteral(" with\u00A0a tab\there")) +
                       QStringLiteral(" and words enough to wrap at the pane's width").repeated(4);
  struct Case {
    const char* what;
    int anchor, cursor;  // a selection, when they differ
    bool end;            // scrolled to the end
  } const cases[] = {
      {"top", 0, 0, false},
      {"a selection over line breaks", 20, 75, false},
      {"scrolled to the end", 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShownPane shown(text, {300, 200});
    ReportPane& pane = shown.pane;
    QPlainTextEdit edit;
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit.setPlainText(text);
    edit.resize(pane.size());
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    pane.setCursorPosition(c.anchor);
    pane.setCursorPosition(c.cursor, true);
    QTextCursor cursor(edit.document());
    cursor.setPosition(c.anchor);
    cursor.setPosition(c.cursor, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    if (c.end) {
      pane.verticalScrollBar()->setValue(pane.verticalScrollBar()->maximum());
      edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
    } else {
      pane.verticalScrollBar()->setValue(0);
      edit.verticalScrollBar()->setValue(0);
    }
    const QImage painted = pane.grab().toImage();
    const QImage expected = edit.grab().toImage();
    if (painted != expected) {
      // Both pictures kept for a look, where the test's own temporary files go.
      const QString at = QString::fromStdString(::testing::TempDir());
      // The case's place in the table, 0 to 2, got from addresses. This needs the loop to go by
      // reference; with a copy the subtraction would have no meaning.
      const QString row = QString::number(&c - cases);
      const QString paintedFile = at + QStringLiteral("report_pane_%1.png").arg(row);
      const QString expectedFile = at + QStringLiteral("plain_text_edit_%1.png").arg(row);
      painted.save(paintedFile);
      expected.save(expectedFile);
      ADD_FAILURE() << "the pane paints otherwise than QPlainTextEdit: see "
                    << paintedFile.toStdString() << " and " << expectedFile.toStdString();
    }
  }
}

TEST(ReportPane, TheMouseSelectsAndADoubleClickTakesAWord) {
  ShownPane shown(QStringLiteral("first line\nsecond words here\nthird"));
  ReportPane& pane = shown.pane;
  QWidget* viewport = pane.viewport();
  const int line = pane.fontMetrics().lineSpacing();
  const QPoint secondLine(6 + pane.fontMetrics().horizontalAdvance(QStringLiteral("second w")),
                          4 + line + line / 2);
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, secondLine);
  EXPECT_EQ(pane.selectedText(), "words");
  QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(2, 4 + line / 2));
  EXPECT_FALSE(pane.hasSelection());
  EXPECT_EQ(pane.cursorPosition(), 0);
  // The anchor is at 0 from the click before, so Shift extends from there to the start of the
  // second line, and the break is taken in.
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(2, 4 + line + line / 2));
  EXPECT_EQ(pane.selectedText(), "first line\n");
  // A drag from the start of the second line to the start of the third (a click first: a press
  // inside the selection would drag the selection away).
  QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(2, 4 + line / 2));
  QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(2, 4 + line + line / 2));
  QTest::mouseMove(viewport, QPoint(2, 4 + 2 * line + line / 2));
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(2, 4 + 2 * line + line / 2));
  EXPECT_EQ(pane.selectedText(), "second words here\n");
  // Where there is one, the X selection holds what was selected.
  if (QGuiApplication::clipboard()->supportsSelection()) {
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection), "second words here\n");
  }
}

// A third click soon after a double click takes the line with its break, as QPlainTextEdit's
// does; the last line has no break to take.
TEST(ReportPane, ATripleClickTakesTheLineAsQPlainTextEditDoes) {
  const QString text = QStringLiteral("first line\nsecond words here\nthird");
  for (const int line : {1, 2}) {
    SCOPED_TRACE("line " + std::to_string(line));
    // New boxes for each line, so that clicks on the line before don't count towards this one's
    // double or triple click.
    ShownPane shown(text);
    QPlainTextEdit edit(text);
    edit.resize(shown.pane.size());
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    const int spacing = shown.pane.fontMetrics().lineSpacing();
    const QPoint at(6 + shown.pane.fontMetrics().horizontalAdvance(QStringLiteral("th")),
                    4 + line * spacing + spacing / 2);
    for (QWidget* viewport : {shown.pane.viewport(), edit.viewport()}) {
      QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
      QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    }
    // QTextCursor gives breaks in a selection as U+2029, the pane as LF, so one has to be turned
    // into the other.
    const QString oracle =
        edit.textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    EXPECT_EQ(oracle, line == 1 ? "second words here\n" : "third") << "the oracle's own line";
    EXPECT_EQ(shown.pane.selectedText(), oracle);
  }
}

// The mouse pressed in the text and held below the view: the view scrolls, faster the further
// below, at about QPlainTextEdit's pace. Both boxes lie at the same place on the screen, so that
// the one mouse is as far from each, and scroll together in one event loop.
TEST(ReportPane, HeldBelowTheViewScrollsFasterTheFurtherOutAsQPlainTextEditDoes) {
  // The text is long so that the end of the bar's range does not cut a run short and hide the
  // pace.
  PaneAndOracle both(NumberedLines(20000));
  both.edit.move(both.pane.pos());
  const QPoint pressed(20, 20);
  auto scrolled = [&](int below) {
    // Ctrl+Home drops the selection the run before left, so that the press doesn't start a drag of
    // selected text; the bars are then set to 0, from where the lines are counted.
    both.Do(Press(Qt::Key_Home, Qt::ControlModifier));
    both.pane.verticalScrollBar()->setValue(0);
    both.edit.verticalScrollBar()->setValue(0);
    const QPoint held(20, both.pane.viewport()->height() + below);
    // While the button is held, QPlainTextEdit scrolls by a timer that reads the place of the
    // mouse cursor, so the move event alone wouldn't do: the cursor itself has to be below the
    // view.
    QCursor::setPos(both.pane.viewport()->mapToGlobal(held));
    for (QWidget* viewport : {both.pane.viewport(), both.edit.viewport()}) {
      QTest::mousePress(viewport, Qt::LeftButton, {}, pressed);
      QTest::mouseMove(viewport, held);
    }
    // One wait for both boxes, so a slow machine slows them alike. The values are read before the
    // buttons are released.
    QTest::qWait(700);
    const std::pair<int, int> lines{both.pane.verticalScrollBar()->value(),
                                    both.edit.verticalScrollBar()->value()};
    for (QWidget* viewport : {both.pane.viewport(), both.edit.viewport()})
      QTest::mouseRelease(viewport, Qt::LeftButton, {}, held);
    return lines;
  };
  const auto [paneNear, editNear] = scrolled(10);
  const auto [paneFar, editFar] = scrolled(40);
  EXPECT_GT(editFar, 2 * editNear) << "the oracle's own pace";
  EXPECT_GT(paneFar, 2 * paneNear) << "lines scrolled 10 and 40 pixels below the view";
  for (const auto& [pane, edit] : {std::pair{paneNear, editNear}, std::pair{paneFar, editFar}}) {
    // The pace depends on timers, so equal counts can't be asked for. If the oracle scrolled 30
    // lines, the pane passes with 16 to 59.
    EXPECT_GT(pane, edit / 2) << "the pane scrolled " << pane << " lines, QPlainTextEdit " << edit;
    EXPECT_LT(pane, edit * 2) << "the pane scrolled " << pane << " lines, QPlainTextEdit " << edit;
  }
}

TEST(ReportPane, ALongTextIsLaidOutOnlyWhereItIsSeen) {
  constexpr int kLines = 500000;
  // A line is 25 characters and CR LF. Each pair becomes one break, so the pane holds one
  // character a line less: 13,000,000 of the 13,500,000 given.
  const QString text = QStringLiteral("Player Name: Someone\u00A0Else\r\n").repeated(kLines);
  ShownPane shown(QStringLiteral("Text1"));
  ReportPane& pane = shown.pane;
  pane.setPlainText(text);
  QApplication::processEvents();
  EXPECT_EQ(pane.lineCount(), kLines + 1);
  EXPECT_EQ(pane.toPlainText().size(), text.size() - kLines);
  // No line wraps here, so a step of the bar is a line and the range follows from the line count
  // without laying out each line.
  EXPECT_EQ(pane.verticalScrollBar()->maximum(), kLines + 1 - pane.verticalScrollBar()->pageStep());
  // The lines in view and those that fill the view at the end (for the bar's range), no more.
  const int inView = pane.linesInView().second - pane.linesInView().first;
  EXPECT_LE(pane.laidOutLines(), 3 * inView);
  QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(pane.linesInView().second, kLines + 1);
  EXPECT_TRUE(pane.viewport()->rect().contains(pane.cursorRect()));
  EXPECT_LE(pane.laidOutLines(), 3 * inView);
  // An edit at the end moves no more than the index.
  QTest::keyClicks(&pane, "end");
  // The text given ends in a break, so the typed word stands on a line of its own.
  EXPECT_TRUE(pane.toPlainText().endsWith(QLatin1String("\nend")));
  EXPECT_LE(pane.laidOutLines(), 3 * inView);
}

}  // namespace
}  // namespace qel::test
