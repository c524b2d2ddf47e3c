// Pane filling in pieces of whole lines.
#include "pane_fill.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace qel {

namespace {

// Small enough that a piece takes a few milliseconds to insert.
constexpr qsizetype kPiece = 64 * 1024;

// Where the piece starting at from ends: after a line break when one is near, never inside a
// CR LF pair.
qsizetype PieceEnd(const QString& text, qsizetype from) {
  qsizetype end = std::min(text.size(), from + kPiece);
  if (end == text.size()) return end;
  const qsizetype lineEnd = text.lastIndexOf(QLatin1Char('\n'), end - 1);
  if (lineEnd >= from + kPiece / 2) return lineEnd + 1;
  if (text[end - 1] == QLatin1Char('\r') || text[end - 1].isHighSurrogate()) ++end;
  return end;
}

}  // namespace

void FillPane(QPlainTextEdit& pane, const QString& text,
              const std::function<void()>& betweenPieces) {
  if (text.size() <= kPiece) {
    pane.setPlainText(text);
    return;
  }
  qsizetype at = PieceEnd(text, 0);
  pane.setPlainText(text.left(at));
  QTextDocument& document = *pane.document();
  const bool undo = document.isUndoRedoEnabled();
  // The pieces are one text, not steps to undo.
  document.setUndoRedoEnabled(false);
  QTextCursor end(&document);
  end.movePosition(QTextCursor::End);
  while (at < text.size()) {
    if (betweenPieces) betweenPieces();
    const qsizetype next = PieceEnd(text, at);
    end.insertText(text.mid(at, next - at));
    at = next;
  }
  document.setUndoRedoEnabled(undo);
}

}  // namespace qel
