// The report pane: lines laid out and painted as they come into view, scrolled by visual lines,
// the caret kept in view and blinking.
#include "report_pane.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>

#include "report_pane_accessible.h"

namespace qel {

namespace {

// QTextDocument's: the space around the text inside the frame.
constexpr int kMargin = 4;
constexpr int kCursorWidth = 1;
// Beyond this many, laid-out lines out of view are forgotten.
constexpr std::size_t kLayoutsKept = 2000;

}  // namespace

ReportPane::ReportPane(const QString& text, QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_KeyCompression);
  setAttribute(Qt::WA_InputMethodEnabled);
  setInputMethodHints(Qt::ImhMultiLine);
  viewport()->setCursor(Qt::IBeamCursor);
  setAcceptDrops(true);
  verticalScrollBar()->setSingleStep(1);
  setPlainText(text);
}

ReportPane::~ReportPane() = default;

// Frees the layouts dropped from the cache. References and QTextLines got from LayoutOf may point
// into them, so call this only where none is held, as at the start of SetText and paintEvent.
void ReportPane::Settle() { retired_.clear(); }

void ReportPane::setPlainText(const QString& text) { setIndexedText(LineIndexedText(text)); }

void ReportPane::setIndexedText(LineIndexedText text) {
  Settle();
  const qsizetype sizeBefore = text_.Size();
  text_ = std::move(text);
  cursor_ = anchor_ = 0;
  topLine_ = topSub_ = 0;
  wantedX_ = -1;
  undo_.clear();
  redo_.clear();
  ForgetLayouts();
  UpdateScrollBar();
  viewport()->update();
  ReportPaneAccessible::TellTextReset(this, sizeBefore);
  emit textChanged();
  TellChanges();
}

void ReportPane::setReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
  RestartBlink();
}

// ---- Layout --------------------------------------------------------------------------------

void ReportPane::ForgetLayouts() {
  // Moved aside, not destroyed: this can run from inside LayoutOf while a caller still holds an
  // earlier layout.
  for (auto& [line, layout] : layouts_) retired_.push_back(std::move(layout));
  layouts_.clear();
  wrapped_.Reset(text_.LineCount());
  layoutWidth_ = viewport()->width();
}

// Gives the line's layout, made on first use and then kept. Making one also records how far the
// line wraps, so a call from a const method can change the visual line numbering.
QTextLayout& ReportPane::LayoutOf(int line) const {
  // A new width may be met here before resizeEvent has dealt with it; layouts of the old width
  // would wrap wrongly.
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
  // With no width yet, lines are laid out practically unwrapped.
  const qreal width = layoutWidth_ > 0 ? qreal(layoutWidth_) : qreal(INT_MAX);
  qreal height = 0;
  layout->beginLayout();
  // Even an empty line yields one visual line, so lineCount() is at least 1 and lineAt(lineCount()
  // - 1) is valid.
  for (QTextLine visual = layout->createLine(); visual.isValid(); visual = layout->createLine()) {
    visual.setLeadingIncluded(true);
    // The margin is taken off on both sides: a view 400 wide leaves 392 for text.
    visual.setLineWidth(width - 2 * kMargin);
    visual.setPosition(QPointF(kMargin, height));
    height += visual.height();
    // height() leaves a negative leading out, so it is applied here, rounded towards zero: -1.5
    // moves the next visual line up by 1.
    if (visual.leading() < 0) height += std::ceil(visual.leading());
  }
  layout->endLayout();
  // A line laid out as three visual lines has an extra of 2.
  wrapped_.SetExtra(line, layout->lineCount() - 1);
  // The whole cache goes at once, before the new layout is added, so the reference returned stays
  // good.
  if (layouts_.size() >= kLayoutsKept) {
    for (auto& [kept, old] : layouts_) retired_.push_back(std::move(old));
    layouts_.clear();
  }
  return *layouts_.emplace(line, std::move(layout)).first->second;
}

// The last line also carries the bottom margin; the top margin comes from TopOffset instead.
qreal ReportPane::LineHeight(int line) const {
  qreal height = LayoutOf(line).boundingRect().bottom();
  if (line + 1 == text_.LineCount()) height += kMargin;
  return height;
}

qint64 ReportPane::VisualIndex(int line, int sub) const { return wrapped_.Start(line) + sub; }

std::pair<int, int> ReportPane::FromVisual(qint64 visual) const { return wrapped_.At(visual); }

qreal ReportPane::TopOffset() const {
  if (topLine_ == 0 && topSub_ == 0) return kMargin;
  if (topSub_ == 0) return 0;
  QTextLayout& layout = LayoutOf(topLine_);
  const int sub = std::min(topSub_, layout.lineCount());
  return -layout.lineAt(sub - 1).naturalTextRect().bottom();
}

// The second number is one past the last line in view.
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
    // Walks up from the last line, so the cost depends on the view's height and not on the length
    // of the text.
    for (int line = text_.LineCount() - 1; line >= 0; --line) {
      QTextLayout& layout = LayoutOf(line);
      y += static_cast<int>(LineHeight(line));
      const int lines = layout.lineCount();
      if (y > visible) {
        // Leaves out the visual lines that no longer fit. With visible 100, y 130 and tops at 0,
        // 16 and 32, the first two are skipped, since 32 is the first top not below 30.
        int first = 0;
        while (first < lines && layout.lineAt(first).naturalTextRect().top() < y - visible) ++first;
        fromBottom += lines - first;
        break;
      }
      fromBottom += lines;
    }
    // Of 500 visual lines with the last 30 filling the view, the bar ends at 470. VisualCount() is
    // read after the loop, whose layouts may have raised it.
    maximum = std::max<qint64>(0, VisualCount() - fromBottom);
    page = std::max(1, fromBottom);
  }
  maximum = std::min<qint64>(maximum, INT_MAX);
  // Remembered so that SetTop can tell whether wrapping found since then has made the range stale.
  rangeExtra_ = wrapped_.TotalExtra();
  const qint64 top = VisualIndex(topLine_, topSub_);
  if (top > maximum) std::tie(topLine_, topSub_) = FromVisual(maximum);
  // Setting the range or value calls scrollContentsBy, which would otherwise overwrite the top
  // from a half-updated bar.
  settingScrollBar_ = true;
  bar.setRange(0, static_cast<int>(maximum));
  bar.setPageStep(page);
  bar.setValue(static_cast<int>(std::min(top, maximum)));
  settingScrollBar_ = false;
  viewport()->update();
}

// Makes the given visual line the first in view and brings the bar to it. The members are set
// first because UpdateScrollBar, when it takes over, places the bar from them.
void ReportPane::SetTop(int line, int sub) {
  topLine_ = line;
  topSub_ = sub;
  // Lines laid out since the range was set may have wrapped: the range first.
  if (wrapped_.TotalExtra() != rangeExtra_) return UpdateScrollBar();
  settingScrollBar_ = true;
  verticalScrollBar()->setValue(static_cast<int>(VisualIndex(line, sub)));
  settingScrollBar_ = false;
  // The bar may have held it back.
  if (verticalScrollBar()->value() != VisualIndex(line, sub))
    std::tie(topLine_, topSub_) = FromVisual(verticalScrollBar()->value());
  viewport()->update();
}

void ReportPane::scrollContentsBy(int, int) {
  // Past this point the bar was moved from outside, so the top follows the bar. The pixel
  // distances passed in mean nothing for a bar counting visual lines.
  if (settingScrollBar_) return;
  std::tie(topLine_, topSub_) = FromVisual(verticalScrollBar()->value());
  viewport()->update();
}

void ReportPane::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A change of height alone keeps the layouts, as wrapping depends on the width.
  if (viewport()->width() != layoutWidth_) {
    ForgetLayouts();
    // The old visual line number may not exist once the line wraps differently.
    topSub_ = 0;
  }
  UpdateScrollBar();
}

void ReportPane::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // Layouts hold the font they were made with.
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
  const qint64 extraBefore = wrapped_.TotalExtra();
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
      // Where a drag over the view would drop.
      if (dropAt_ >= start && dropAt_ < start + length)
        layout.drawCursor(&painter, QPointF(0, y), static_cast<int>(dropAt_ - start), kCursorWidth);
    }
    y += height;
  }
  // Lines laid out for the first time may have wrapped: the bar's range follows.
  if (wrapped_.TotalExtra() != extraBefore && !scrollBarPending_) {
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
  // Falls back to the last visual line when the layout finds none for the position.
  return visual.isValid() ? visual : layout.lineAt(layout.lineCount() - 1);
}

QRect ReportPane::cursorRect() const {
  int line = 0;
  const QTextLine visual = VisualLineOf(cursor_, &line);
  const int x =
      static_cast<int>(visual.cursorToX(static_cast<int>(cursor_ - text_.LineStart(line))));
  return QRect(x, static_cast<int>(LineTop(line) + visual.y()), kCursorWidth,
               static_cast<int>(std::ceil(visual.height())));
}

qreal ReportPane::LineTop(int line) const {
  const int spacing = fontMetrics().lineSpacing();
  qreal y = TopOffset();
  if (line < topLine_) return y - qreal(topLine_ - line) * spacing;  // above the view: roughly
  const int limit = 2 * viewport()->height() + spacing;
  int at = topLine_;
  while (at < line && y <= limit) y += LineHeight(at++);
  if (at < line) y += qreal(line - at) * spacing;  // far below the view: roughly where
  return y;
}

qsizetype ReportPane::HitTest(QPoint point) const {
  qreal y = TopOffset();
  int line = topLine_;
  const int last = text_.LineCount() - 1;
  // The line under the point; past the lines shown, the last one shown.
  for (; line < last; ++line) {
    const qreal height = LineHeight(line);
    // Also stops at the line that crosses the view's bottom, so a point dragged far below does not
    // run on through the text.
    if (point.y() < y + height || y + height > viewport()->height()) break;
    y += height;
  }
  QTextLayout& layout = LayoutOf(line);
  const qreal local = point.y() - y;
  // Visual lines before topSub_ are above the view, so a point above it gives the first visible
  // one.
  int sub = line == topLine_ ? std::min(topSub_, layout.lineCount() - 1) : 0;
  while (sub + 1 < layout.lineCount() && local >= layout.lineAt(sub).rect().bottom()) ++sub;
  const int in = layout.lineAt(sub).xToCursor(point.x(), QTextLine::CursorBetweenCharacters);
  return text_.LineStart(line) + in;
}

// Inside a line the layout decides, so a surrogate pair or combined character is passed whole. At
// the line's end the step is over the '\n', and at the end of the text the position stays.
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
  // From a line's start, one back is the end of the line before; 0 stays 0.
  if (from <= start) return std::max<qsizetype>(from - 1, 0);
  return start + LayoutOf(line).previousCursorPosition(
                     static_cast<int>(from - start),
                     words ? QTextLayout::SkipWords : QTextLayout::SkipCharacters);
}

qsizetype ReportPane::PreviousCodePoint(qsizetype from) const {
  if (from <= 0) return 0;
  const QString& text = text_.Text();
  if (from >= 2 && text.at(from - 1).isLowSurrogate() && text.at(from - 2).isHighSurrogate())
    return from - 2;
  return from - 1;
}

qsizetype ReportPane::MoveVertically(qsizetype from, int visualLines) {
  int line = 0;
  QTextLine visual = VisualLineOf(from, &line);
  // Kept over successive moves, so passing through a short line does not lose the column the caret
  // came from.
  if (wantedX_ < 0) wantedX_ = visual.cursorToX(static_cast<int>(from - text_.LineStart(line)));
  int sub = visual.lineNumber();
  // Stops early at the first or last visual line of the text.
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
      // Entering a line from below lands on its last visual line, which takes its layout to know.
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
  // Position is relative to the line from here on, as the finder sees only this line's text.
  const int at = static_cast<int>(std::min<qsizetype>(position - start, text.size()));
  if (text.isEmpty()) return {position, position};
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
  finder.setPosition(at);
  // A click just after a word's end still takes that word.
  if (at == text.size() || (finder.isAtBoundary() && at > 0 && !text[at].isLetterOrNumber() &&
                            text[at - 1].isLetterOrNumber()))
    finder.setPosition(at - 1);
  // Saved because toPreviousBoundary moves the finder. In "foo bar", a click at 3 steps back to 2,
  // which gives 0 to 3.
  const int word = static_cast<int>(finder.position());
  const int begin = finder.isAtBoundary() ? word : static_cast<int>(finder.toPreviousBoundary());
  finder.setPosition(word);
  const int end = static_cast<int>(finder.toNextBoundary());
  return {start + std::max(begin, 0), start + (end < 0 ? text.size() : end)};
}

void ReportPane::ensureCursorVisible() {
  if (viewport()->height() <= 0) return;
  int line = 0;
  // The walks below may push this layout out of the cache; retired_ keeps it alive, so visual
  // stays usable.
  const QTextLine visual = VisualLineOf(cursor_, &line);
  const int sub = visual.lineNumber();
  const qint64 at = VisualIndex(line, sub);
  const qint64 top = VisualIndex(topLine_, topSub_);
  // Above the view, the caret's visual line becomes the top one.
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
  // Adds up whole lines above the caret's until the view is full; previous remembers the line
  // below block.
  while (h < height && block > 0) {
    previous = block;
    --block;
    h += LineHeight(block);
  }
  QTextLayout& layout = LayoutOf(block);
  const qreal offset = block == 0 ? -kMargin : 0;
  int first = 0;
  // With height 100, h 130 and tops at 0, 16 and 32, two visual lines are dropped, as 130 - 32 =
  // 98 fits.
  while (first < layout.lineCount() &&
         h - offset - layout.lineAt(first).naturalTextRect().top() > height)
    ++first;
  // Nothing of block fits, so the view starts with the line after it.
  if (first >= layout.lineCount()) {
    block = previous;
    first = 0;
  }
  SetTop(block, first);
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

// The caret shows only with focus and when editing is allowed, and it starts a blink cycle
// visible.
void ReportPane::RestartBlink() {
  const bool on = hasFocus() && !readOnly_;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  // The flash time covers on and off together: 1000 toggles twice a second. Below 2 the caret
  // stays steady.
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
    // Only the caret's surroundings are repainted, with a little room for rounding.
    viewport()->update(cursorRect().adjusted(-2, -1, 2, 1));
  } else if (event->timerId() == autoScroll_.timerId()) {
    AutoScroll();
  } else {
    QAbstractScrollArea::timerEvent(event);
  }
}

}  // namespace qel
