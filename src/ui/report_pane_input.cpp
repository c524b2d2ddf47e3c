// The report pane's input: the keys QPlainTextEdit takes, the input method, the mouse.
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLayout>
#include <algorithm>

#include "report_pane.h"

namespace qel {

namespace {

// Whether a key's text is typed into the text, as a Qt text box takes it: what prints (a
// character beyond the 16-bit range whole, as its two halves), format marks, private use
// characters and tabs, and nothing typed with Ctrl.
bool IsTypedText(const QKeyEvent& event) {
  const QString text = event.text();
  if (text.isEmpty()) return false;
  const QChar first = text.at(0);
  if (first.category() == QChar::Other_Format) return true;
  if (event.modifiers() == Qt::ControlModifier ||
      event.modifiers() == (Qt::ShiftModifier | Qt::ControlModifier))
    return false;
  return first.isPrint() || first.category() == QChar::Other_PrivateUse ||
         (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate()) ||
         first == QLatin1Char('\t');
}

}  // namespace

bool ReportPane::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // The keys the pane takes are not the window's shortcuts while it has the focus.
    auto* key = static_cast<QKeyEvent*>(event);
    const bool plain =
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if ((plain && !readOnly_ && IsTypedText(*key)) || key->matches(QKeySequence::Copy) ||
        key->matches(QKeySequence::SelectAll) ||
        key->matches(QKeySequence::MoveToStartOfDocument) ||
        key->matches(QKeySequence::MoveToEndOfDocument) ||
        key->matches(QKeySequence::SelectStartOfDocument) ||
        key->matches(QKeySequence::SelectEndOfDocument) ||
        key->matches(QKeySequence::MoveToNextWord) ||
        key->matches(QKeySequence::MoveToPreviousWord) ||
        (!readOnly_ && (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut) ||
                        key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
                        key->matches(QKeySequence::DeleteStartOfWord) ||
                        key->matches(QKeySequence::DeleteEndOfWord) ||
                        key->matches(QKeySequence::DeleteEndOfLine)))) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

bool ReportPane::focusNextPrevChild(bool next) {
  // Returning false keeps the focus here, and Qt then passes Tab on to keyPressEvent, which types
  // it. A read-only pane cannot type it, so there the focus moves.
  if (!tabChangesFocus_ && !readOnly_) return false;
  return QAbstractScrollArea::focusNextPrevChild(next);
}

void ReportPane::keyPressEvent(QKeyEvent* event) {
  Settle();
  const qsizetype selFrom = std::min(anchor_, cursor_);
  const qsizetype selTo = std::max(anchor_, cursor_);
  bool vertical = false;
  auto move = [&](qsizetype to, bool select) {
    cursor_ = std::clamp<qsizetype>(to, 0, text_.Size());
    if (!select) anchor_ = cursor_;
  };
  auto visualStart = [&] {
    int line = 0;
    const QTextLine visual = VisualLineOf(cursor_, &line);
    return text_.LineStart(line) + visual.textStart();
  };
  auto visualEnd = [&] {
    int line = 0;
    const QTextLine visual = VisualLineOf(cursor_, &line);
    const qsizetype start = text_.LineStart(line);
    qsizetype end = start + visual.textStart() + visual.textLength();
    // A wrapped line ends before the space it was broken at.
    if (visual.lineNumber() + 1 < LayoutOf(line).lineCount() && visual.textLength() > 0 &&
        text_.Text().at(end - 1).isSpace())
      --end;
    return std::min(end, text_.LineEnd(line));
  };
  // Whether the caret is on the first (direction -1) or the last (1) visual line.
  auto onEdge = [&](int direction) {
    int line = 0;
    const QTextLine visual = VisualLineOf(cursor_, &line);
    return direction < 0 ? line == 0 && visual.lineNumber() == 0
                         : line + 1 == text_.LineCount() &&
                               visual.lineNumber() + 1 == LayoutOf(line).lineCount();
  };
  auto page = [&](int direction, bool select) {
    // By the visual lines wholly in view, at least one.
    const int height = viewport()->height();
    int lines = 0;
    bool full = false;
    qreal blockTop = TopOffset();
    for (int line = topLine_; line < text_.LineCount() && !full; ++line) {
      QTextLayout& layout = LayoutOf(line);
      for (int sub = line == topLine_ ? topSub_ : 0; sub < layout.lineCount(); ++sub) {
        const QTextLine visual = layout.lineAt(sub);
        if (blockTop + visual.y() + visual.height() > height) {
          full = true;
          break;
        }
        ++lines;
      }
      blockTop += LineHeight(line);
    }
    lines = std::max(1, lines);
    QScrollBar& bar = *verticalScrollBar();
    bar.setValue(bar.value() + direction * lines);
    move(MoveVertically(cursor_, direction * lines), select);
    vertical = true;
  };

  using K = QKeySequence;
  if (event->matches(K::SelectAll)) {
    selectAll();
    return;
  }
  if (event->matches(K::Copy)) {
    copy();
    return;
  }
  if (!readOnly_) {
    if (event->matches(K::Cut)) {
      cut();
      return;
    }
    if (event->matches(K::Paste)) {
      paste();
      return;
    }
    if (event->matches(K::Undo)) {
      undo();
      return;
    }
    if (event->matches(K::Redo)) {
      redo();
      return;
    }
  }
  if (event->matches(K::MoveToNextChar))
    move(hasSelection() ? selTo : NextPosition(cursor_, false), false);
  else if (event->matches(K::SelectNextChar))
    move(NextPosition(cursor_, false), true);
  else if (event->matches(K::MoveToPreviousChar))
    move(hasSelection() ? selFrom : PreviousPosition(cursor_, false), false);
  else if (event->matches(K::SelectPreviousChar))
    move(PreviousPosition(cursor_, false), true);
  else if (event->matches(K::MoveToNextWord) || event->matches(K::SelectNextWord))
    move(NextPosition(cursor_, true), event->matches(K::SelectNextWord));
  else if (event->matches(K::MoveToPreviousWord) || event->matches(K::SelectPreviousWord))
    move(PreviousPosition(cursor_, true), event->matches(K::SelectPreviousWord));
  else if (event->matches(K::MoveToNextLine) || event->matches(K::SelectNextLine)) {
    // On the last line, as a Qt text box: a move does nothing (the selection stays), a
    // selection goes to the end.
    const bool select = event->matches(K::SelectNextLine);
    if (!onEdge(1) || select) move(onEdge(1) ? text_.Size() : MoveVertically(cursor_, 1), select);
    vertical = true;
  } else if (event->matches(K::MoveToPreviousLine) || event->matches(K::SelectPreviousLine)) {
    const bool select = event->matches(K::SelectPreviousLine);
    if (!onEdge(-1) || select) move(onEdge(-1) ? 0 : MoveVertically(cursor_, -1), select);
    vertical = true;
  } else if (event->matches(K::MoveToNextPage) || event->matches(K::SelectNextPage)) {
    if (!onEdge(1) || event->matches(K::SelectNextPage)) page(1, event->matches(K::SelectNextPage));
  } else if (event->matches(K::MoveToPreviousPage) || event->matches(K::SelectPreviousPage)) {
    if (!onEdge(-1) || event->matches(K::SelectPreviousPage))
      page(-1, event->matches(K::SelectPreviousPage));
  } else if (event->matches(K::MoveToStartOfLine) || event->matches(K::SelectStartOfLine))
    move(visualStart(), event->matches(K::SelectStartOfLine));
  else if (event->matches(K::MoveToEndOfLine) || event->matches(K::SelectEndOfLine))
    move(visualEnd(), event->matches(K::SelectEndOfLine));
  else if (event->matches(K::MoveToStartOfBlock) || event->matches(K::SelectStartOfBlock))
    move(text_.LineStart(text_.LineOf(cursor_)), event->matches(K::SelectStartOfBlock));
  else if (event->matches(K::MoveToEndOfBlock) || event->matches(K::SelectEndOfBlock))
    move(text_.LineEnd(text_.LineOf(cursor_)), event->matches(K::SelectEndOfBlock));
  else if (event->matches(K::MoveToStartOfDocument) || event->matches(K::SelectStartOfDocument))
    move(0, event->matches(K::SelectStartOfDocument));
  else if (event->matches(K::MoveToEndOfDocument) || event->matches(K::SelectEndOfDocument))
    move(text_.Size(), event->matches(K::SelectEndOfDocument));
  else if (readOnly_) {
    event->ignore();
    return;
  } else if (event->matches(K::InsertParagraphSeparator)) {
    // On an empty line a Qt text box records a step that changes no text (the new line's
    // format) before the line break; undo takes the same steps here.
    const int line = text_.LineOf(cursor_);
    if (!hasSelection() && text_.LineStart(line) == text_.LineEnd(line))
      RecordStep({cursor_, {}, {}}, Step::Own);
    insertPlainText(QStringLiteral("\n"));
  } else if (event->matches(K::InsertLineSeparator)) {
    ReplaceRange(selFrom, selTo, QString(QChar::LineSeparator), Step::Typed);
  } else if (event->key() == Qt::Key_Backspace &&
             !(event->modifiers() & ~(Qt::ShiftModifier | Qt::GroupSwitchModifier))) {
    DeleteSelectionOr(cursor_, PreviousCodePoint(cursor_), true);
  } else if (event->matches(K::Delete)) {
    DeleteSelectionOr(cursor_, NextPosition(cursor_, false), true);
  } else if (event->matches(K::Backspace)) {
    DeleteSelectionOr(cursor_, PreviousCodePoint(cursor_), true);
  } else if (event->matches(K::DeleteEndOfLine)) {
    // From the anchor to the end of the caret's line (the line break stays), as a Qt text box
    // extends its selection there and deletes it.
    const qsizetype end = text_.LineEnd(text_.LineOf(cursor_));
    if (anchor_ != end) ReplaceRange(std::min(anchor_, end), std::max(anchor_, end), {});
  } else if (event->matches(K::DeleteEndOfWord)) {
    DeleteSelectionOr(cursor_, NextPosition(cursor_, true));
  } else if (event->matches(K::DeleteStartOfWord)) {
    DeleteSelectionOr(cursor_, PreviousPosition(cursor_, true));
  } else {
    const QString text = event->text();
    const bool tab = !text.isEmpty() && text.at(0) == QLatin1Char('\t');
    if (!IsTypedText(*event) || (tab && tabChangesFocus_)) {
      event->ignore();
      return;
    }
    ReplaceRange(selFrom, selTo, text, Step::Typed);
    return;
  }
  if (!vertical) wantedX_ = -1;
  ensureCursorVisible();
  SelectionChanged();
}

void ReportPane::inputMethodEvent(QInputMethodEvent* event) {
  if (readOnly_) {
    event->ignore();
    return;
  }
  if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
    qsizetype from = std::min(anchor_, cursor_);
    qsizetype to = std::max(anchor_, cursor_);
    if (event->replacementLength() > 0) {
      from = std::clamp<qsizetype>(cursor_ + event->replacementStart(), 0, text_.Size());
      to = std::clamp<qsizetype>(from + event->replacementLength(), from, text_.Size());
    }
    ReplaceRange(from, to, event->commitString(), Step::Pasted);
  }
  event->accept();
}

QVariant ReportPane::inputMethodQuery(Qt::InputMethodQuery query) const {
  const int line = text_.LineOf(cursor_);
  const qsizetype start = text_.LineStart(line);
  switch (query) {
    case Qt::ImEnabled:
      return !readOnly_;
    case Qt::ImCursorRectangle:
      return cursorRect();
    case Qt::ImFont:
      return font();
    case Qt::ImCursorPosition:
      // The input method sees the caret's line as the whole surrounding text, so positions are
      // relative to it: 105 in a line starting at 100 is 5.
      return static_cast<int>(cursor_ - start);
    case Qt::ImAnchorPosition:
      // An anchor on another line is moved to the nearer end of this one, as the surrounding text
      // does not reach it.
      return static_cast<int>(std::clamp(anchor_, start, text_.LineEnd(line)) - start);
    case Qt::ImSurroundingText:
      return text_.Line(line).toString();
    case Qt::ImCurrentSelection:
      return selectedText();
    case Qt::ImHints:
      return static_cast<int>(inputMethodHints());
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

void ReportPane::mousePressEvent(QMouseEvent* event) {
  Settle();
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    selecting_ = true;
    selectingWord_ = {-1, -1};
    wantedX_ = -1;
    // A third click soon after a double click, where it was, takes the whole line with its
    // break, as a Qt text box does.
    const bool tripleClick =
        doubleClicked_.isValid() &&
        doubleClicked_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
        (point - lastMouse_).manhattanLength() < QGuiApplication::styleHints()->startDragDistance();
    doubleClicked_.invalidate();
    lastMouse_ = point;
    pressedAt_ = point;
    mightDrag_ = false;
    if (tripleClick) {
      const int line = text_.LineOf(HitTest(point));
      anchor_ = text_.LineStart(line);
      cursor_ = line + 1 < text_.LineCount() ? text_.LineStart(line + 1) : text_.Size();
      SelectionChanged();
      return;
    }
    const qsizetype at = HitTest(point);
    const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
    if (!extend && hasSelection() && at >= std::min(anchor_, cursor_) &&
        at <= std::max(anchor_, cursor_)) {
      // Pressed inside the selection: it may be dragged; it stays until then.
      mightDrag_ = true;
      return;
    }
    setCursorPosition(at, extend);
  } else if (event->button() == Qt::MiddleButton && !readOnly_ &&
             QGuiApplication::clipboard()->supportsSelection()) {
    // X11's paste of the selection where the middle button is pressed.
    const QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
    setCursorPosition(HitTest(point));
    if (!text.isEmpty()) insertPlainText(text);
  } else {
    event->ignore();
  }
}

void ReportPane::mouseMoveEvent(QMouseEvent* event) {
  Settle();
  const QPoint point = event->position().toPoint();
  if (mightDrag_) {
    if ((point - pressedAt_).manhattanLength() > QApplication::startDragDistance()) StartDrag();
    return;
  }
  if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
  lastMouse_ = point;
  ExtendSelectionTo(point);
  // Held outside, the view scrolls; the first step after a tenth of a second, as a Qt text box.
  if (event->source() == Qt::MouseEventNotSynthesized) {
    if (viewport()->rect().contains(point))
      autoScroll_.stop();
    else if (!autoScroll_.isActive())
      autoScroll_.start(100, this);
  }
}

void ReportPane::ExtendSelectionTo(QPoint point) {
  const qsizetype at = HitTest(point);
  if (selectingWord_.first >= 0) {
    // A drag after a double click selects whole words.
    const auto word = WordAt(at);
    if (at < selectingWord_.first) {
      anchor_ = selectingWord_.second;
      cursor_ = word.first;
    } else {
      anchor_ = selectingWord_.first;
      cursor_ = std::max(word.second, selectingWord_.second);
    }
    SelectionChanged();
  } else {
    setCursorPosition(at, true);
  }
}

void ReportPane::AutoScroll() {
  // As QPlainTextEdit: a step of a line each time, the next one after 4900 ms over the square
  // of how far out the mouse is (at least 7 pixels); a drag scrolls within 20 pixels of the edge.
  QRect visible = viewport()->rect();
  QPoint point;
  if (dragIn_) {
    point = dragAt_;
    const int inX = std::min(visible.width() / 3, 20);
    const int inY = std::min(visible.height() / 3, 20);
    visible.adjust(inX, inY, -inX, -inY);
  } else {
    point = viewport()->mapFromGlobal(QCursor::pos());
    lastMouse_ = point;
    ExtendSelectionTo(point);
    if (visible.contains(point)) autoScroll_.stop();
  }
  const int deltaY =
      std::max(point.y() - visible.top(), visible.bottom() - point.y()) - visible.height();
  const int deltaX =
      std::max(point.x() - visible.left(), visible.right() - point.x()) - visible.width();
  const int delta = std::max(deltaX, deltaY);
  if (delta < 0) return;
  const int out = std::max(delta, 7);
  autoScroll_.start(4900 / (out * out), this);
  if (deltaY > 0)
    verticalScrollBar()->triggerAction(point.y() < visible.center().y()
                                           ? QAbstractSlider::SliderSingleStepSub
                                           : QAbstractSlider::SliderSingleStepAdd);
}

void ReportPane::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (mightDrag_) {
    // A click inside the selection, with no drag, places the caret.
    mightDrag_ = false;
    selecting_ = false;
    setCursorPosition(HitTest(event->position().toPoint()));
    return;
  }
  selecting_ = false;
  if (autoScroll_.isActive() && event->source() == Qt::MouseEventNotSynthesized) {
    autoScroll_.stop();
    ensureCursorVisible();
  }
  CopyToSelectionClipboard();
}

void ReportPane::mouseDoubleClickEvent(QMouseEvent* event) {
  Settle();
  if (event->button() != Qt::LeftButton) return;
  const auto word = WordAt(HitTest(event->position().toPoint()));
  doubleClicked_.start();
  lastMouse_ = event->position().toPoint();
  selecting_ = true;
  selectingWord_ = word;
  anchor_ = word.first;
  cursor_ = word.second;
  SelectionChanged();
}

}  // namespace qel
