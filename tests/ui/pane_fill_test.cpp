// A long pane text filled in pieces ends up as one setPlainText would leave it.
#include "pane_fill.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextDocument>

namespace qel::test {
namespace {

TEST(PaneFill, PiecesEndAsOneWholeTextWouldAndNothingToUndo) {
  const QString line = QStringLiteral("Player\t1234\tsome name here\n");
  struct Case {
    const char* what;
    QString text;
    int minPieces;
  } const cases[] = {
      {"short: at once", QStringLiteral("a\nb\r\nc"), 1},
      {"many lines", line.repeated(10000), 4},
      {"one line, no breaks", QString(200000, QLatin1Char('x')), 3},
      // A CR LF straddling where a piece would end stays one line break.
      {"CR LF at a piece's end",
       QString(65535, QLatin1Char('a')) + QStringLiteral("\r\n") + QString(70000, QLatin1Char('b')),
       2},
      {"lone CR at a piece's end",
       QString(65535, QLatin1Char('a')) + QStringLiteral("\rz") + QString(70000, QLatin1Char('b')),
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QPlainTextEdit whole(QStringLiteral("Text1"));
    whole.setPlainText(c.text);
    QPlainTextEdit filled(QStringLiteral("Text1"));
    int pieces = 1;
    FillPane(filled, c.text, [&] { ++pieces; });
    EXPECT_GE(pieces, c.minPieces);
    EXPECT_EQ(filled.document()->toRawText(), whole.document()->toRawText());
    EXPECT_EQ(filled.document()->blockCount(), whole.document()->blockCount());
    EXPECT_EQ(filled.textCursor().position(), whole.textCursor().position());
    EXPECT_FALSE(filled.document()->isUndoAvailable());
    EXPECT_TRUE(filled.document()->isUndoRedoEnabled());
  }
}

}  // namespace
}  // namespace qel::test
