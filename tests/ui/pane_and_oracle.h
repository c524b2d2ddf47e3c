// A report pane beside a QPlainTextEdit holding the same text, both shown at the same size and
// driven by the same keys and clicks, and what differs between them told in words.
#pragma once

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <functional>
#include <string>

#include "report_pane.h"

namespace qel::test {

// One thing done to a text box: keys pressed, a click, a call.
using BoxStep = std::function<void(QWidget* box, QWidget* viewport)>;

inline BoxStep Type(const char* text) {
  return [text](QWidget* box, QWidget*) { QTest::keyClicks(box, QString::fromUtf8(text)); };
}
inline BoxStep Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  return [key, modifiers](QWidget* box, QWidget*) { QTest::keyClick(box, key, modifiers); };
}
// A key press whose text is the whole of text (a character beyond the 16-bit range included).
inline BoxStep PressText(const QString& text) {
  return [text](QWidget* box, QWidget*) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(box, &release);
  };
}
inline BoxStep Click(QPoint at, Qt::KeyboardModifiers modifiers = {}) {
  return [at, modifiers](QWidget*, QWidget* viewport) {
    QTest::mouseClick(viewport, Qt::LeftButton, modifiers, at);
  };
}

struct PaneAndOracle {
  explicit PaneAndOracle(const QString& text, QSize size = {400, 200}) : pane(text), edit(text) {
    for (QAbstractScrollArea* box :
         {static_cast<QAbstractScrollArea*>(&pane), static_cast<QAbstractScrollArea*>(&edit)}) {
      box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      box->resize(size);
      box->show();
      if (!QTest::qWaitForWindowExposed(box)) ADD_FAILURE() << "a text box was not shown";
    }
    edit.move(pane.x(), pane.y() + size.height() + 40);
  }

  void Select(qsizetype anchor, qsizetype caret) {
    pane.setCursorPosition(anchor);
    pane.setCursorPosition(caret, true);
    QTextCursor cursor(edit.document());
    cursor.setPosition(static_cast<int>(anchor));
    cursor.setPosition(static_cast<int>(caret), QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
  }

  void Do(const BoxStep& step) {
    step(&pane, pane.viewport());
    step(&edit, edit.viewport());
  }

  static QString Shown(QString text) {
    return text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  }
  // The oracle's text as the pane holds it: its paragraphs joined by '\n'.
  QString OracleText() const {
    return edit.document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  }

  // What differs in text, caret, selection and undo, in words; empty when nothing does.
  std::string Differences() const {
    QStringList said;
    const QTextCursor cursor = edit.textCursor();
    if (pane.toPlainText() != OracleText())
      said << QStringLiteral("text \"%1\", QPlainTextEdit \"%2\"")
                  .arg(Shown(pane.toPlainText()), Shown(OracleText()));
    if (pane.cursorPosition() != cursor.position())
      said << QStringLiteral("caret at %1, QPlainTextEdit's at %2")
                  .arg(pane.cursorPosition())
                  .arg(cursor.position());
    const QString oracleSelected =
        cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (pane.selectedText() != oracleSelected)
      said << QStringLiteral("selection \"%1\", QPlainTextEdit's \"%2\"")
                  .arg(Shown(pane.selectedText()), Shown(oracleSelected));
    if (pane.isUndoAvailable() != edit.document()->isUndoAvailable())
      said << QStringLiteral("undo available %1, QPlainTextEdit %2")
                  .arg(pane.isUndoAvailable())
                  .arg(edit.document()->isUndoAvailable());
    if (pane.isRedoAvailable() != edit.document()->isRedoAvailable())
      said << QStringLiteral("redo available %1, QPlainTextEdit %2")
                  .arg(pane.isRedoAvailable())
                  .arg(edit.document()->isRedoAvailable());
    return said.join(QStringLiteral("; ")).toStdString();
  }

  ReportPane pane;
  QPlainTextEdit edit;
};

}  // namespace qel::test
