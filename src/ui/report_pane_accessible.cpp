// The report pane's accessible interface and the events it sends.
#include "report_pane_accessible.h"

#include <QFontMetrics>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

#include "report_pane.h"

namespace qel {

namespace {

// Qt calls this factory for objects that need an accessible interface. The class name it passes
// goes unused because the qobject_cast decides, so a subclass of ReportPane is matched too. The
// null return leaves other objects to Qt's remaining factories.
QAccessibleInterface* PaneInterface(const QString&, QObject* object) {
  if (auto* pane = qobject_cast<ReportPane*>(object)) return new ReportPaneAccessible(pane);
  return nullptr;
}

// Text as a Qt text box puts it in its events: its line breaks as paragraph separators.
QString AsEventText(QStringView text) {
  // Only the stretch in view is copied. Each '\n' is replaced by exactly one character, so offsets
  // into the event's text still match offsets into the pane's.
  QString told = text.toString();
  told.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
  return told;
}

// A Qt text box tells how much went, not what: that many spaces.
QString RemovedText(qsizetype removed) { return QString(removed, QLatin1Char(' ')); }

// The accessibility calls count in int while the pane's positions are qsizetype, so positions are
// narrowed here on their way out.
int Offset(qsizetype position) { return static_cast<int>(position); }

}  // namespace

ReportPaneAccessible::ReportPaneAccessible(ReportPane* pane)
    : QAccessibleWidget(pane, QAccessible::EditableText) {}

void ReportPaneAccessible::Install() { QAccessible::installFactory(PaneInterface); }

// The cast relies on the constructor, which takes nothing but a ReportPane.
ReportPane& ReportPaneAccessible::Pane() const { return *static_cast<ReportPane*>(widget()); }

// ---- Events --------------------------------------------------------------------------------

void ReportPaneAccessible::TellTextReplaced(ReportPane* pane, qsizetype at, qsizetype removed,
                                            qsizetype inserted) {
  // Checked before any string is built, so an edit costs next to nothing while nobody listens. An
  // edit that neither removed nor inserted anything sends no event.
  if (!QAccessible::isActive() || (removed == 0 && inserted == 0)) return;
  const int position = Offset(at);
  // The inserted text is read back from the pane at [at, at + inserted), so this must be called
  // after the edit has been made. The removed text is gone by then, and only its length is needed.
  if (removed == 0) {
    QAccessibleTextInsertEvent event(
        pane, position, AsEventText(QStringView(pane->text_.Text()).mid(at, inserted)));
    QAccessible::updateAccessibility(&event);
  } else if (inserted == 0) {
    QAccessibleTextRemoveEvent event(pane, position, RemovedText(removed));
    QAccessible::updateAccessibility(&event);
  } else {
    QAccessibleTextUpdateEvent event(
        pane, position, RemovedText(removed),
        AsEventText(QStringView(pane->text_.Text()).mid(at, inserted)));
    QAccessible::updateAccessibility(&event);
  }
}

// The pane must hold its new text already, with sizeBefore taken before the change. A reset is
// told as a removal followed by an insertion, not as one update: going from 5 characters to 8
// sends a removal of 5 at 0, then an insertion of 8 at 0. A side that is empty sends nothing.
void ReportPaneAccessible::TellTextReset(ReportPane* pane, qsizetype sizeBefore) {
  if (!QAccessible::isActive()) return;
  if (sizeBefore > 0) TellTextReplaced(pane, 0, sizeBefore, 0);
  TellTextReplaced(pane, 0, 0, pane->text_.Size());
}

void ReportPaneAccessible::TellCaretMoved(ReportPane* pane, bool cursorMoved,
                                          bool selectionChanged) {
  if (!QAccessible::isActive()) return;
  if (cursorMoved) {
    QAccessibleTextCursorEvent event(pane, Offset(pane->cursor_));
    QAccessible::updateAccessibility(&event);
  }
  if (selectionChanged) {
    // Anchor and caret go out in that order, unsorted, so a selection made backwards has its start
    // above its end here. selection() sorts them instead.
    QAccessibleTextSelectionEvent event(pane, Offset(pane->anchor_), Offset(pane->cursor_));
    QAccessible::updateAccessibility(&event);
  }
}

// ---- The widget ----------------------------------------------------------------------------

void* ReportPaneAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The casts matter because the result is a void pointer: each base class sits at its own address
  // within the object, and a plain this would be read as the wrong interface.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (type == QAccessible::EditableTextInterface)
    return static_cast<QAccessibleEditableTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ReportPaneAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.selectableText = true;
  state.multiLine = true;
  // Read from the pane at each query, so a later setReadOnly shows without any update here.
  // Exactly one of the two flags is set by this branch.
  if (Pane().isReadOnly())
    state.readOnly = true;
  else
    state.editable = true;
  return state;
}

QString ReportPaneAccessible::text(QAccessible::Text type) const {
  // The text is shared, not copied.
  if (type == QAccessible::Value) return Pane().toPlainText();
  return QAccessibleWidget::text(type);
}

// ---- Caret and selection -------------------------------------------------------------------

void ReportPaneAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  const ReportPane& pane = Pane();
  // The pane has one selection at most, so its index can only be 0. For another index, or with
  // nothing selected, both offsets stay at the 0 set above.
  if (selectionIndex != 0 || !pane.hasSelection()) return;
  *startOffset = Offset(std::min(pane.anchor_, pane.cursor_));
  *endOffset = Offset(std::max(pane.anchor_, pane.cursor_));
}

int ReportPaneAccessible::selectionCount() const { return Pane().hasSelection() ? 1 : 0; }

void ReportPaneAccessible::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);
}

void ReportPaneAccessible::removeSelection(int selectionIndex) {
  // Setting the caret where it already is, without keeping the anchor, drops the selection and
  // leaves the caret in place.
  if (selectionIndex == 0) Pane().setCursorPosition(Pane().cursorPosition());
}

void ReportPaneAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) return;
  ReportPane& pane = Pane();
  const qsizetype size = pane.text_.Size();
  // The fields are written directly so that both ends change before SelectionChanged runs once.
  // The order given is kept: (8, 3) puts the anchor at 8 and the caret at 3. Equal ends leave just
  // a caret.
  pane.anchor_ = std::clamp<qsizetype>(startOffset, 0, size);
  pane.cursor_ = std::clamp<qsizetype>(endOffset, 0, size);
  pane.SelectionChanged();
}

int ReportPaneAccessible::cursorPosition() const { return Offset(Pane().cursorPosition()); }

void ReportPaneAccessible::setCursorPosition(int position) { Pane().setCursorPosition(position); }

// ---- Text ----------------------------------------------------------------------------------

int ReportPaneAccessible::characterCount() const { return Offset(Pane().text_.Size()); }

QString ReportPaneAccessible::text(int startOffset, int endOffset) const {
  const QString& text = Pane().text_.Text();
  const qsizetype start = std::clamp<qsizetype>(startOffset, 0, text.size());
  // Clamping against start rather than 0 keeps the length from going negative. With 10 characters,
  // (-5, 4) gives the first four, while (8, 3) becomes [8, 8) and gives an empty string.
  const qsizetype end = std::clamp<qsizetype>(endOffset, start, text.size());
  return text.mid(start, end - start);
}

// The offset just past the last character counts as reachable, since a caret can stand there. With
// 10 characters, 10 stays 10, while 11 or -1 becomes the caret's position.
int ReportPaneAccessible::Reachable(int offset) const {
  return offset >= 0 && offset <= characterCount() ? offset : cursorPosition();
}

// Expects a position from 0 to characterCount(), which Reachable ensures for offsets from outside.
// Word, sentence and paragraph pieces are found within the one line holding the position, so their
// cost follows that line's length and not the whole text's.
std::pair<int, int> ReportPaneAccessible::PieceAt(
    int position, QAccessible::TextBoundaryType boundaryType) const {
  const ReportPane& pane = Pane();
  const LineIndexedText& text = pane.text_;
  const int line = text.LineOf(position);
  const qsizetype start = text.LineStart(line);
  const qsizetype end = text.LineEnd(line);
  const int inLine = Offset(position - start);
  switch (boundaryType) {
    case QAccessible::CharBoundary:
      // The end is where the pane's own character move leads, not simply position + 1.
      return {position, Offset(pane.NextPosition(position, false))};
    case QAccessible::WordBoundary: {
      // A Qt text box's own word moves, on a document of this one line.
      QTextDocument paragraph(text.Line(line).toString());
      QTextCursor cursor(&paragraph);
      cursor.setPosition(inLine);
      cursor.movePosition(QTextCursor::StartOfWord);
      const int first = cursor.position();
      cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
      // The cursor counts from the start of its one-line document, so the line's start is added
      // back. In a line starting at 100 that reads "gold 250", a position of 106 is 6 in the line;
      // the word spans 5 to 8 there, giving {105, 108}.
      return {Offset(start + first), Offset(start + cursor.position())};
    }
    case QAccessible::SentenceBoundary: {
      const QString paragraph = text.Line(line).toString();
      QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, paragraph);
      finder.setPosition(inLine);
      qsizetype previous = inLine;
      // Stepping back from a position that already starts a sentence would answer with the
      // sentence before it. In "One. Two.", position 6 steps back to 5 and then on to 9, giving
      // "Two.", while position 5 stays put and gives the same.
      if (!(finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
        previous = finder.toPreviousBoundary();
      const qsizetype next = finder.toNextBoundary();
      // The finder returns -1 when there is no further boundary. That becomes the line's start on
      // the left and the line's end on the right.
      return {Offset(start + std::max<qsizetype>(previous, 0)),
              Offset(next < 0 ? end : start + next)};
    }
    case QAccessible::ParagraphBoundary:
      return {Offset(start), Offset(end)};
    case QAccessible::LineBoundary: {
      // The visual line as laid out in the view; a wrapped line ends before the space it
      // broke at, as a Qt text box's end of line does.
      const QTextLine visual = pane.VisualLineOf(position);
      const qsizetype first = start + visual.textStart();
      // An empty visual line has no last character to look at, so it must return before the test
      // of last - 1 below.
      if (visual.textLength() == 0) return {Offset(first), Offset(end)};
      qsizetype last = std::min(first + visual.textLength(), text.Size());
      // Only a visual line with another after it in the same layout gives up its trailing space.
      // If "abc def" wraps after the space, the first visual line has length 4 and the piece is
      // [0, 3). The last visual line keeps a trailing space, as that belongs to the text and not
      // to a wrap.
      if (visual.lineNumber() + 1 < pane.LayoutOf(line).lineCount() &&
          text.Text().at(last - 1).isSpace())
        --last;
      return {Offset(first), Offset(last)};
    }
    case QAccessible::NoBoundary:
      break;
  }
  // With no boundary asked for, the piece is the whole text.
  return {0, characterCount()};
}

QString ReportPaneAccessible::Answer(std::pair<int, int> piece, int* startOffset,
                                     int* endOffset) const {
  *startOffset = piece.first;
  *endOffset = piece.second;
  return text(piece.first, piece.second);
}

QString ReportPaneAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
  return Answer(PieceAt(Reachable(offset), boundaryType), startOffset, endOffset);
}

QString ReportPaneAccessible::textBeforeOffset(int offset,
                                               QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const {
  std::pair<int, int> piece = PieceAt(Reachable(offset), boundaryType);
  // The character just before a piece belongs to what precedes it; for a paragraph that is the
  // previous line's break. A piece starting at 0 has nothing before it, and is itself the answer.
  if (piece.first > 0) piece = PieceAt(piece.first - 1, boundaryType);
  return Answer(piece, startOffset, endOffset);
}

QString ReportPaneAccessible::textAfterOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const {
  const std::pair<int, int> piece = PieceAt(Reachable(offset), boundaryType);
  return Answer(PieceAt(piece.second, boundaryType), startOffset, endOffset);
}

QString ReportPaneAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  if (offset < 0 || offset > characterCount()) {
    *startOffset = *endOffset = -1;
    return {};
  }
  // One font and colour throughout.
  *startOffset = 0;
  *endOffset = characterCount();
  const QFont font = Pane().font();
  // The four values go in through a single arg call, so a percent sign within a font's name is not
  // taken for a later placeholder.
  return QStringLiteral(
             "font-family:\"%1\";font-size:%2pt;font-weight:%3;font-style:%4;"
             "text-position:baseline;text-align:left;")
      .arg(font.family(), QString::number(font.pointSizeF()),
           font.bold() ? QStringLiteral("bold") : QStringLiteral("normal"),
           font.italic() ? QStringLiteral("italic") : QStringLiteral("normal"));
}

// ---- Geometry ------------------------------------------------------------------------------

QRect ReportPaneAccessible::characterRect(int offset) const {
  // The offset past the last character is a caret position but no character, so it has no
  // rectangle.
  if (offset < 0 || offset >= characterCount()) return {};
  const ReportPane& pane = Pane();
  int line = 0;
  const QTextLine visual = pane.VisualLineOf(offset, &line);
  const int inLine = Offset(offset - pane.text_.LineStart(line));
  // As a Qt text box measures it: the character's advance, the font's height on the baseline.
  const QFontMetrics metrics(pane.font());
  const int height = metrics.height();
  // LineTop plus the visual line's y and ascent is the baseline; taking off height less descent
  // goes up to the top of the pane's font. With descent 3 and height 15, a line of ascent 12 gives
  // 0 below the visual line's top. One made taller by another font, with ascent 16, gives 4.
  const qreal top = pane.LineTop(line) + visual.y() + visual.ascent() + metrics.descent() - height;
  const QPoint at(static_cast<int>(visual.cursorToX(inLine)), static_cast<int>(top));
  return QRect(pane.viewport()->mapToGlobal(at),
               QSize(metrics.horizontalAdvance(text(offset, offset + 1)), height));
}

int ReportPaneAccessible::offsetAtPoint(const QPoint& point) const {
  const ReportPane& pane = Pane();
  const QPoint local = pane.viewport()->mapFromGlobal(point);
  // Text scrolled out of view is not under the point, so anything outside the viewport answers -1
  // before the layout is consulted.
  if (!pane.viewport()->rect().contains(local)) return -1;
  // The character under the point, or none: the caret position nearest it lies on either side
  // (the one after first, as a tab's rectangle reaches over what follows it).
  const int nearest = Offset(pane.HitTest(local));
  // A point in the right half of character 7 is nearest caret position 8, whose rectangle lies
  // further right, so 7 is tried next. Rectangles are in screen coordinates, hence the test
  // against point and not local.
  for (const int offset : {nearest, nearest - 1})
    if (offset >= 0 && characterRect(offset).contains(point)) return offset;
  return -1;
}

void ReportPaneAccessible::scrollToSubstring(int startIndex, int endIndex) {
  // The view follows a caret put at the end, then at the start; the caret itself stays.
  ReportPane& pane = Pane();
  const qsizetype size = pane.text_.Size();
  const qsizetype cursor = pane.cursor_;
  // The start comes last so that it wins when the stretch is too long for the view to show both
  // ends.
  for (const int index : {endIndex, startIndex}) {
    // The field is set directly because setCursorPosition would take the anchor along and lose the
    // selection. Since anchor_ is never touched here, restoring cursor_ after the loop brings back
    // the selection as it was.
    pane.cursor_ = std::clamp<qsizetype>(index, 0, size);
    pane.ensureCursorVisible();
  }
  pane.cursor_ = cursor;
}

// ---- Editing -------------------------------------------------------------------------------

void ReportPaneAccessible::deleteText(int startOffset, int endOffset) {
  replaceText(startOffset, endOffset, {});
}

void ReportPaneAccessible::insertText(int offset, const QString& text) {
  replaceText(offset, offset, text);
}

void ReportPaneAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  // As typing: refused when read-only, one step to undo, the caret after the new text.
  ReportPane& pane = Pane();
  const qsizetype size = pane.text_.Size();
  // Offsets in reverse order name the same stretch: (8, 5) replaces [5, 8), as (5, 8) does. Both
  // ends are then held within the text.
  const qsizetype from = std::clamp<qsizetype>(std::min(startOffset, endOffset), 0, size);
  const qsizetype to = std::clamp<qsizetype>(std::max(startOffset, endOffset), 0, size);
  // deleteText and insertText come through here too, so this one test keeps all three from
  // changing a read-only pane. Replacing nothing with nothing returns before ReplaceRange is
  // reached.
  if (pane.isReadOnly() || (from == to && text.isEmpty())) return;
  pane.ReplaceRange(from, to, text);
}

}  // namespace qel
