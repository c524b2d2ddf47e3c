// The report pane: lines laid out and painted as they come into view, QPlainTextEdit's look and
// keys on a text kept as one string.
#include "report_pane.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>

namespace qel {

namespace {

// QTextDocument's: the space around the text inside the frame.
constexpr int kMargin = 4;
constexpr int kCursorWidth = 1;
// Beyond this many, laid-out lines out of view are forgotten.
constexpr std::size_t kLayoutsKept = 2000;

QString Accelerated(const QString& text, QKeySequence::StandardKey key) {
  const QString keys = QKeySequence(key).toString(QKeySequence::NativeText);
  return keys.isEmpty() ? text : text + QLatin1Char('\t') + keys;
}

// What a copy carries, as QPlainTextEdit gives it: no-break spaces as spaces, line separators
// as line breaks.
QString ForClipboard(QString text) {
  text.replace(QChar::Nbsp, QLatin1Char(' '));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

}  // namespace

ReportPane::ReportPane(const QString& text, QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_KeyCompression);
  setAttribute(Qt::WA_InputMethodEnabled);
  setInputMethodHints(Qt::ImhMultiLine);
  viewport()->setCursor(Qt::IBeamCursor);
  verticalScrollBar()->setSingleStep(1);
  setPlainText(text);
}

ReportPane::~ReportPane() = default;

void ReportPane::Settle() { retired_.clear(); }

void ReportPane::setPlainText(const QString& text) {
  Settle();
  text_.SetText(text);
  cursor_ = anchor_ = 0;
  topLine_ = topSub_ = 0;
  wantedX_ = -1;
  undo_.clear();
  ForgetLayouts();
  UpdateScrollBar();
  viewport()->update();
  emit textChanged();
}

void ReportPane::setReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
  RestartBlink();
}

// ---- Layout --------------------------------------------------------------------------------

void ReportPane::ForgetLayouts() {
  for (auto& [line, layout] : layouts_) retired_.push_back(std::move(layout));
  layouts_.clear();
  extraLines_.clear();
  extraTotal_ = 0;
  layoutWidth_ = viewport()->width();
}

QTextLayout& ReportPane::LayoutOf(int line) const {
  if (viewport()->width() != layoutWidth_) const_cast<ReportPane*>(this)->ForgetLayouts();
  const auto found = layouts_.find(line);
  if (found != layouts_.end()) return *found->second;
  auto layout = std::make_unique<QTextLayout>(text_.Line(line).toString(), font());
  // As a plain text document sets its blocks out.
  QTextOption option;
  option.setTabStopDistance(80);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout->setTextOption(option);
  layout->setCacheEnabled(true);
  const qreal width = layoutWidth_ > 0 ? qreal(layoutWidth_) : qreal(INT_MAX);
  qreal height = 0;
  layout->beginLayout();
  for (QTextLine visual = layout->createLine(); visual.isValid(); visual = layout->createLine()) {
    visual.setLeadingIncluded(true);
    visual.setLineWidth(width - 2 * kMargin);
    visual.setPosition(QPointF(kMargin, height));
    height += visual.height();
    if (visual.leading() < 0) height += std::ceil(visual.leading());
  }
  layout->endLayout();
  const int extra = layout->lineCount() - 1;
  const auto known = extraLines_.find(line);
  const int before = known == extraLines_.end() ? 0 : known->second;
  if (extra != before) {
    extraTotal_ += extra - before;
    if (extra > 0)
      extraLines_[line] = extra;
    else
      extraLines_.erase(known);
  }
  if (layouts_.size() >= kLayoutsKept) {
    for (auto& [kept, old] : layouts_) retired_.push_back(std::move(old));
    layouts_.clear();
  }
  return *layouts_.emplace(line, std::move(layout)).first->second;
}

qreal ReportPane::LineHeight(int line) const {
  qreal height = LayoutOf(line).boundingRect().bottom();
  if (line + 1 == text_.LineCount()) height += kMargin;
  return height;
}

qint64 ReportPane::VisualIndex(int line, int sub) const {
  qint64 visual = line + sub;
  for (auto it = extraLines_.begin(); it != extraLines_.end() && it->first < line; ++it)
    visual += it->second;
  return visual;
}

std::pair<int, int> ReportPane::FromVisual(qint64 visual) const {
  qint64 extra = 0;
  for (const auto& [line, more] : extraLines_) {
    const qint64 start = line + extra;
    if (visual < start) break;
    if (visual <= start + more) return {line, static_cast<int>(visual - start)};
    extra += more;
  }
  return {static_cast<int>(std::clamp<qint64>(visual - extra, 0, text_.LineCount() - 1)), 0};
}

qreal ReportPane::TopOffset() const {
  if (topLine_ == 0 && topSub_ == 0) return kMargin;
  if (topSub_ == 0) return 0;
  QTextLayout& layout = LayoutOf(topLine_);
  const int sub = std::min(topSub_, layout.lineCount());
  return -layout.lineAt(sub - 1).naturalTextRect().bottom();
}

std::pair<int, int> ReportPane::linesInView() const {
  qreal y = TopOffset();
  int line = topLine_;
  while (line < text_.LineCount() && y <= viewport()->height()) y += LineHeight(line++);
  return {topLine_, line};
}

// ---- Scrolling -----------------------------------------------------------------------------

void ReportPane::UpdateScrollBar() {
  QScrollBar& bar = *verticalScrollBar();
  qint64 maximum = text_.LineCount() - 1;
  int page = 1;
  const qreal visible = viewport()->height() - kMargin - 1;
  if (visible > 0) {
    // As QPlainTextEdit: the range ends where the last lines fill the view.
    qreal y = 0;
    int fromBottom = 0;
    for (int line = text_.LineCount() - 1; line >= 0; --line) {
      QTextLayout& layout = LayoutOf(line);
      y += static_cast<int>(LineHeight(line));
      const int lines = layout.lineCount();
      if (y > visible) {
        int first = 0;
        while (first < lines && layout.lineAt(first).naturalTextRect().top() < y - visible) ++first;
        fromBottom += lines - first;
        break;
      }
      fromBottom += lines;
    }
    maximum = std::max<qint64>(0, VisualCount() - fromBottom);
    page = std::max(1, fromBottom);
  }
  maximum = std::min<qint64>(maximum, INT_MAX);
  rangeExtra_ = extraTotal_;
  const qint64 top = VisualIndex(topLine_, topSub_);
  if (top > maximum) std::tie(topLine_, topSub_) = FromVisual(maximum);
  settingScrollBar_ = true;
  bar.setRange(0, static_cast<int>(maximum));
  bar.setPageStep(page);
  bar.setValue(static_cast<int>(std::min(top, maximum)));
  settingScrollBar_ = false;
  viewport()->update();
}

void ReportPane::SetTop(int line, int sub) {
  topLine_ = line;
  topSub_ = sub;
  // Lines laid out since the range was set may have wrapped: the range first.
  if (extraTotal_ != rangeExtra_) return UpdateScrollBar();
  settingScrollBar_ = true;
  verticalScrollBar()->setValue(static_cast<int>(VisualIndex(line, sub)));
  settingScrollBar_ = false;
  // The bar may have held it back.
  if (verticalScrollBar()->value() != VisualIndex(line, sub))
    std::tie(topLine_, topSub_) = FromVisual(verticalScrollBar()->value());
  viewport()->update();
}

void ReportPane::scrollContentsBy(int, int) {
  if (settingScrollBar_) return;
  std::tie(topLine_, topSub_) = FromVisual(verticalScrollBar()->value());
  viewport()->update();
}

void ReportPane::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (viewport()->width() != layoutWidth_) {
    ForgetLayouts();
    topSub_ = 0;
  }
  UpdateScrollBar();
}

void ReportPane::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    ForgetLayouts();
    topSub_ = 0;
    UpdateScrollBar();
  } else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) {
    viewport()->update();
  }
}

// ---- Painting ------------------------------------------------------------------------------

void ReportPane::paintEvent(QPaintEvent* event) {
  Settle();
  const qint64 extraBefore = extraTotal_;
  QPainter painter(viewport());
  const QRect area = event->rect();
  painter.setPen(palette().text().color());
  const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
  QTextCharFormat selected;
  selected.setBackground(palette().brush(group, QPalette::Highlight));
  selected.setForeground(palette().brush(group, QPalette::HighlightedText));
  const qsizetype from = std::min(anchor_, cursor_);
  const qsizetype to = std::max(anchor_, cursor_);
  qreal y = TopOffset();
  const int bottom = viewport()->height();
  for (int line = topLine_; line < text_.LineCount() && y <= bottom; ++line) {
    QTextLayout& layout = LayoutOf(line);
    const qreal height = LineHeight(line);
    if (y + height >= area.top() && y <= area.bottom()) {
      const qsizetype start = text_.LineStart(line);
      const qsizetype length = text_.LineEnd(line) - start + 1;  // with its line break
      QList<QTextLayout::FormatRange> selections;
      if (from < start + length && to > start && to > from) {
        // As QPlainTextEdit hands it over: a selected line break shows past the line's end.
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(std::max<qsizetype>(from - start, 0));
        range.length = static_cast<int>(std::min(to - start, length) - range.start);
        range.format = selected;
        selections.append(range);
      }
      layout.draw(&painter, QPointF(0, y), selections, area);
      if (caretShown_ && cursor_ >= start && cursor_ < start + length)
        layout.drawCursor(&painter, QPointF(0, y), static_cast<int>(cursor_ - start), kCursorWidth);
    }
    y += height;
  }
  // Lines laid out for the first time may have wrapped: the bar's range follows.
  if (extraTotal_ != extraBefore && !scrollBarPending_) {
    scrollBarPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          scrollBarPending_ = false;
          UpdateScrollBar();
        },
        Qt::QueuedConnection);
  }
}

// ---- Positions -----------------------------------------------------------------------------

QTextLine ReportPane::VisualLineOf(qsizetype position, int* line) const {
  const int at = text_.LineOf(position);
  if (line) *line = at;
  QTextLayout& layout = LayoutOf(at);
  QTextLine visual = layout.lineForTextPosition(static_cast<int>(position - text_.LineStart(at)));
  return visual.isValid() ? visual : layout.lineAt(layout.lineCount() - 1);
}

QRect ReportPane::cursorRect() const {
  int line = 0;
  const QTextLine visual = VisualLineOf(cursor_, &line);
  const int x =
      static_cast<int>(visual.cursorToX(static_cast<int>(cursor_ - text_.LineStart(line))));
  const int spacing = fontMetrics().lineSpacing();
  qreal y = TopOffset();
  if (line < topLine_) {
    y -= qreal(topLine_ - line) * spacing;  // above the view: roughly where
  } else {
    const int limit = 2 * viewport()->height() + spacing;
    int at = topLine_;
    while (at < line && y <= limit) y += LineHeight(at++);
    if (at < line) y += qreal(line - at) * spacing;  // far below the view: roughly where
  }
  return QRect(x, static_cast<int>(y + visual.y()), kCursorWidth,
               static_cast<int>(std::ceil(visual.height())));
}

qsizetype ReportPane::HitTest(QPoint point) const {
  qreal y = TopOffset();
  int line = topLine_;
  const int last = text_.LineCount() - 1;
  // The line under the point; past the lines shown, the last one shown.
  for (; line < last; ++line) {
    const qreal height = LineHeight(line);
    if (point.y() < y + height || y + height > viewport()->height()) break;
    y += height;
  }
  QTextLayout& layout = LayoutOf(line);
  const qreal local = point.y() - y;
  int sub = line == topLine_ ? std::min(topSub_, layout.lineCount() - 1) : 0;
  while (sub + 1 < layout.lineCount() && local >= layout.lineAt(sub).rect().bottom()) ++sub;
  const int in = layout.lineAt(sub).xToCursor(point.x(), QTextLine::CursorBetweenCharacters);
  return text_.LineStart(line) + in;
}

qsizetype ReportPane::NextPosition(qsizetype from, bool words) const {
  const int line = text_.LineOf(from);
  const qsizetype start = text_.LineStart(line);
  if (from >= text_.LineEnd(line)) return std::min(from + 1, text_.Size());
  return start + LayoutOf(line).nextCursorPosition(
                     static_cast<int>(from - start),
                     words ? QTextLayout::SkipWords : QTextLayout::SkipCharacters);
}

qsizetype ReportPane::PreviousPosition(qsizetype from, bool words) const {
  const int line = text_.LineOf(from);
  const qsizetype start = text_.LineStart(line);
  if (from <= start) return std::max<qsizetype>(from - 1, 0);
  return start + LayoutOf(line).previousCursorPosition(
                     static_cast<int>(from - start),
                     words ? QTextLayout::SkipWords : QTextLayout::SkipCharacters);
}

qsizetype ReportPane::MoveVertically(qsizetype from, int visualLines) {
  int line = 0;
  QTextLine visual = VisualLineOf(from, &line);
  if (wantedX_ < 0) wantedX_ = visual.cursorToX(static_cast<int>(from - text_.LineStart(line)));
  int sub = visual.lineNumber();
  for (int step = 0; step < std::abs(visualLines); ++step) {
    if (visualLines > 0) {
      if (sub + 1 < LayoutOf(line).lineCount()) {
        ++sub;
      } else if (line + 1 < text_.LineCount()) {
        ++line;
        sub = 0;
      } else {
        break;
      }
    } else if (sub > 0) {
      --sub;
    } else if (line > 0) {
      --line;
      sub = LayoutOf(line).lineCount() - 1;
    } else {
      break;
    }
  }
  const QTextLine target = LayoutOf(line).lineAt(sub);
  return text_.LineStart(line) + target.xToCursor(wantedX_, QTextLine::CursorBetweenCharacters);
}

std::pair<qsizetype, qsizetype> ReportPane::WordAt(qsizetype position) const {
  const int line = text_.LineOf(position);
  const qsizetype start = text_.LineStart(line);
  const QString text = text_.Line(line).toString();
  const int at = static_cast<int>(std::min<qsizetype>(position - start, text.size()));
  if (text.isEmpty()) return {position, position};
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
  finder.setPosition(at);
  // A click just after a word's end still takes that word.
  if (at == text.size() || (finder.isAtBoundary() && at > 0 && !text[at].isLetterOrNumber() &&
                            text[at - 1].isLetterOrNumber()))
    finder.setPosition(at - 1);
  const int word = static_cast<int>(finder.position());
  const int begin = finder.isAtBoundary() ? word : static_cast<int>(finder.toPreviousBoundary());
  finder.setPosition(word);
  const int end = static_cast<int>(finder.toNextBoundary());
  return {start + std::max(begin, 0), start + (end < 0 ? text.size() : end)};
}

// ---- Selection and editing -----------------------------------------------------------------

void ReportPane::setCursorPosition(qsizetype position, bool keepAnchor) {
  cursor_ = std::clamp<qsizetype>(position, 0, text_.Size());
  if (!keepAnchor) anchor_ = cursor_;
  SelectionChanged();
}

QString ReportPane::selectedText() const {
  const qsizetype from = std::min(anchor_, cursor_);
  return text_.Text().mid(from, std::max(anchor_, cursor_) - from);
}

void ReportPane::SelectionChanged() {
  RestartBlink();
  viewport()->update();
  if (!selecting_) CopyToSelectionClipboard();
}

void ReportPane::CopyToSelectionClipboard() const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (hasSelection() && clipboard->supportsSelection())
    clipboard->setText(ForClipboard(selectedText()), QClipboard::Selection);
}

void ReportPane::selectAll() {
  anchor_ = 0;
  cursor_ = text_.Size();
  SelectionChanged();
}

void ReportPane::copy() const {
  if (hasSelection()) QGuiApplication::clipboard()->setText(ForClipboard(selectedText()));
}

void ReportPane::cut() {
  if (readOnly_ || !hasSelection()) return;
  copy();
  DeleteSelectionOr(cursor_, cursor_);
}

void ReportPane::paste() {
  if (readOnly_) return;
  const QString text = QGuiApplication::clipboard()->text();
  if (!text.isEmpty()) insertPlainText(text);
}

void ReportPane::insertPlainText(const QString& text) {
  ReplaceRange(std::min(anchor_, cursor_), std::max(anchor_, cursor_), text);
}

void ReportPane::DeleteSelectionOr(qsizetype from, qsizetype to) {
  if (hasSelection())
    ReplaceRange(std::min(anchor_, cursor_), std::max(anchor_, cursor_), {});
  else if (from != to)
    ReplaceRange(std::min(from, to), std::max(from, to), {});
}

void ReportPane::ReplaceRange(qsizetype from, qsizetype to, const QString& text, bool mergeTyping) {
  const int firstLine = text_.LineOf(from);
  const int lastLine = text_.LineOf(to);
  const int linesBefore = text_.LineCount();
  Edit edit{from, text_.Text().mid(from, to - from), QString(), cursor_, anchor_};
  cursor_ = anchor_ = text_.Replace(from, to, text);
  edit.inserted = text_.Text().mid(from, cursor_ - from);
  Edit* last = undo_.empty() ? nullptr : &undo_.back();
  if (mergeTyping && last && edit.removed.isEmpty() && last->removed.isEmpty() &&
      last->at + last->inserted.size() == from && !edit.inserted.contains(QLatin1Char('\n')))
    last->inserted += edit.inserted;
  else
    undo_.push_back(std::move(edit));
  // Lines before the edit keep their layouts; those after it move by the lines it added.
  const int moved = text_.LineCount() - linesBefore;
  std::unordered_map<int, std::unique_ptr<QTextLayout>> layouts;
  for (auto& [line, layout] : layouts_) {
    if (line < firstLine) layouts.emplace(line, std::move(layout));
    if (line > lastLine) layouts.emplace(line + moved, std::move(layout));
  }
  layouts_ = std::move(layouts);
  std::map<int, int> extra;
  for (const auto& [line, more] : extraLines_) {
    if (line < firstLine)
      extra.emplace_hint(extra.end(), line, more);
    else if (line > lastLine)
      extra.emplace_hint(extra.end(), line + moved, more);
    else
      extraTotal_ -= more;
  }
  extraLines_ = std::move(extra);
  if (topLine_ > lastLine) {
    topLine_ += moved;
  } else if (topLine_ > firstLine) {
    topLine_ = firstLine;
    topSub_ = 0;
  }
  topLine_ = std::clamp(topLine_, 0, text_.LineCount() - 1);
  if (topLine_ == firstLine) topSub_ = std::min(topSub_, LayoutOf(topLine_).lineCount() - 1);
  wantedX_ = -1;
  UpdateScrollBar();
  ensureCursorVisible();
  SelectionChanged();
  emit textChanged();
}

void ReportPane::undo() {
  if (readOnly_ || undo_.empty()) return;
  const Edit edit = std::move(undo_.back());
  undo_.pop_back();
  ReplaceRange(edit.at, edit.at + edit.inserted.size(), edit.removed);
  undo_.pop_back();  // undoing is no step of its own
  cursor_ = edit.cursorBefore;
  anchor_ = edit.anchorBefore;
  ensureCursorVisible();
  SelectionChanged();
}

void ReportPane::ensureCursorVisible() {
  if (viewport()->height() <= 0) return;
  int line = 0;
  const QTextLine visual = VisualLineOf(cursor_, &line);
  const int sub = visual.lineNumber();
  const qint64 at = VisualIndex(line, sub);
  const qint64 top = VisualIndex(topLine_, topSub_);
  if (at < top) {
    SetTop(line, sub);
    return;
  }
  const qreal height = viewport()->height();
  // Where the caret's line ends in the view, looked for no further than the view's bottom.
  qreal y = TopOffset();
  int walked = topLine_;
  while (walked < line && y <= height) y += LineHeight(walked++);
  if (walked == line && y + visual.naturalTextRect().bottom() < height) return;
  // Scrolled so that the caret's line is the last one in view, as QPlainTextEdit does.
  qreal h = visual.naturalTextRect().bottom();
  int block = line;
  int previous = line;
  while (h < height && block > 0) {
    previous = block;
    --block;
    h += LineHeight(block);
  }
  QTextLayout& layout = LayoutOf(block);
  const qreal offset = block == 0 ? -kMargin : 0;
  int first = 0;
  while (first < layout.lineCount() &&
         h - offset - layout.lineAt(first).naturalTextRect().top() > height)
    ++first;
  if (first >= layout.lineCount()) {
    block = previous;
    first = 0;
  }
  SetTop(block, first);
}

// ---- Input ---------------------------------------------------------------------------------

bool ReportPane::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // The keys the pane takes are not the window's shortcuts while it has the focus.
    auto* key = static_cast<QKeyEvent*>(event);
    const bool plain =
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString text = key->text();
    if ((plain && !readOnly_ && !text.isEmpty() && text.at(0).isPrint()) ||
        key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll) ||
        key->matches(QKeySequence::MoveToStartOfDocument) ||
        key->matches(QKeySequence::MoveToEndOfDocument) ||
        key->matches(QKeySequence::SelectStartOfDocument) ||
        key->matches(QKeySequence::SelectEndOfDocument) ||
        key->matches(QKeySequence::MoveToNextWord) ||
        key->matches(QKeySequence::MoveToPreviousWord) ||
        (!readOnly_ &&
         (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut) ||
          key->matches(QKeySequence::Undo) || key->matches(QKeySequence::DeleteStartOfWord) ||
          key->matches(QKeySequence::DeleteEndOfWord)))) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

bool ReportPane::focusNextPrevChild(bool next) {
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
    move(MoveVertically(cursor_, 1), event->matches(K::SelectNextLine));
    vertical = true;
  } else if (event->matches(K::MoveToPreviousLine) || event->matches(K::SelectPreviousLine)) {
    move(MoveVertically(cursor_, -1), event->matches(K::SelectPreviousLine));
    vertical = true;
  } else if (event->matches(K::MoveToNextPage) || event->matches(K::SelectNextPage))
    page(1, event->matches(K::SelectNextPage));
  else if (event->matches(K::MoveToPreviousPage) || event->matches(K::SelectPreviousPage))
    page(-1, event->matches(K::SelectPreviousPage));
  else if (event->matches(K::MoveToStartOfLine) || event->matches(K::SelectStartOfLine))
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
    insertPlainText(QStringLiteral("\n"));
  } else if (event->matches(K::InsertLineSeparator)) {
    insertPlainText(QString(QChar::LineSeparator));
  } else if (event->matches(K::Delete)) {
    DeleteSelectionOr(cursor_, NextPosition(cursor_, false));
  } else if (event->matches(K::DeleteEndOfWord)) {
    DeleteSelectionOr(cursor_, NextPosition(cursor_, true));
  } else if (event->matches(K::DeleteStartOfWord)) {
    DeleteSelectionOr(cursor_, PreviousPosition(cursor_, true));
  } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) {
    // One character back (both halves of a surrogate pair).
    qsizetype back = cursor_ - 1;
    if (back > 0 && text_.Text().at(back).isLowSurrogate() &&
        text_.Text().at(back - 1).isHighSurrogate())
      --back;
    DeleteSelectionOr(cursor_, std::max<qsizetype>(back, 0));
  } else {
    const QString text = event->text();
    const bool tab = !text.isEmpty() && text.at(0) == QLatin1Char('\t');
    if (text.isEmpty() || (!text.at(0).isPrint() && !tab) || (tab && tabChangesFocus_)) {
      event->ignore();
      return;
    }
    ReplaceRange(selFrom, selTo, text, true);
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
    ReplaceRange(from, to, event->commitString());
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
      return static_cast<int>(cursor_ - start);
    case Qt::ImAnchorPosition:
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
    lastMouse_ = point;
    wantedX_ = -1;
    setCursorPosition(HitTest(point), event->modifiers().testFlag(Qt::ShiftModifier));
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
  if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
  lastMouse_ = event->position().toPoint();
  const bool outside = lastMouse_.y() < 0 || lastMouse_.y() >= viewport()->height();
  if (outside && !autoScroll_.isActive()) autoScroll_.start(50, this);
  if (!outside) autoScroll_.stop();
  const qsizetype at = HitTest(lastMouse_);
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
  ensureCursorVisible();
}

void ReportPane::AutoScroll() {
  QScrollBar& bar = *verticalScrollBar();
  bar.setValue(bar.value() + (lastMouse_.y() < 0 ? -1 : 1));
  setCursorPosition(HitTest(lastMouse_), true);
}

void ReportPane::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  selecting_ = false;
  autoScroll_.stop();
  CopyToSelectionClipboard();
}

void ReportPane::mouseDoubleClickEvent(QMouseEvent* event) {
  Settle();
  if (event->button() != Qt::LeftButton) return;
  const auto word = WordAt(HitTest(event->position().toPoint()));
  selecting_ = true;
  selectingWord_ = word;
  anchor_ = word.first;
  cursor_ = word.second;
  SelectionChanged();
}

QMenu* ReportPane::createStandardContextMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("qt_edit_menu"));
  const bool editable = !readOnly_;
  if (editable) {
    menu->addAction(Accelerated(tr("&Undo"), QKeySequence::Undo), this, &ReportPane::undo)
        ->setEnabled(isUndoAvailable());
    menu->addSeparator();
    menu->addAction(Accelerated(tr("Cu&t"), QKeySequence::Cut), this, &ReportPane::cut)
        ->setEnabled(hasSelection());
  }
  menu->addAction(Accelerated(tr("&Copy"), QKeySequence::Copy), this, &ReportPane::copy)
      ->setEnabled(hasSelection());
  if (editable) {
    menu->addAction(Accelerated(tr("&Paste"), QKeySequence::Paste), this, &ReportPane::paste)
        ->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    menu->addAction(tr("Delete"), this, [this] { DeleteSelectionOr(cursor_, cursor_); })
        ->setEnabled(hasSelection());
  }
  menu->addSeparator();
  menu->addAction(Accelerated(tr("Select All"), QKeySequence::SelectAll), this,
                  &ReportPane::selectAll)
      ->setEnabled(text_.Size() > 0);
  return menu;
}

void ReportPane::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void ReportPane::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartBlink();
  viewport()->update();
}

void ReportPane::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  RestartBlink();
  viewport()->update();
}

void ReportPane::RestartBlink() {
  const bool on = hasFocus() && !readOnly_;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (on && flash >= 2)
    blink_.start(flash / 2, this);
  else
    blink_.stop();
  if (caretShown_ != on) {
    caretShown_ = on;
    viewport()->update();
  }
}

void ReportPane::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blink_.timerId()) {
    caretShown_ = !caretShown_;
    viewport()->update(cursorRect().adjusted(-2, -1, 2, 1));
  } else if (event->timerId() == autoScroll_.timerId()) {
    AutoScroll();
  } else {
    QAbstractScrollArea::timerEvent(event);
  }
}

}  // namespace qel
