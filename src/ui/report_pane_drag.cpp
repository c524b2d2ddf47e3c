// The report pane's drag and drop: its selection dragged out (moved, or copied with Ctrl or
// from a read-only pane), text dropped in at the point it is dropped.
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>

#include "report_pane.h"

namespace qel {

void ReportPane::StartDrag() {
  mightDrag_ = false;
  selecting_ = false;
  auto* data = new QMimeData;
  data->setText(CarriedSelection());
  QPointer<QDrag> drag = new QDrag(viewport());
  drag->setMimeData(data);
  const Qt::DropAction action = readOnly_
                                    ? drag->exec(Qt::CopyAction, Qt::CopyAction)
                                    : drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  // Moved elsewhere: the selection goes (a move within the pane was made by its drop).
  if (action == Qt::MoveAction && drag && drag->target() != viewport() && !readOnly_)
    DeleteSelectionOr(cursor_, cursor_);
  if (drag) drag->deleteLater();
}

bool ReportPane::TakesDrop(const QDropEvent& event) const {
  return !readOnly_ && event.mimeData() && event.mimeData()->hasText();
}

void ReportPane::dragEnterEvent(QDragEnterEvent* event) {
  dragIn_ = true;
  if (!TakesDrop(*event)) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void ReportPane::dragMoveEvent(QDragMoveEvent* event) {
  dragAt_ = event->position().toPoint();
  if (!autoScroll_.isActive()) autoScroll_.start(100, this);
  if (!TakesDrop(*event)) {
    event->ignore();
    return;
  }
  dropAt_ = HitTest(dragAt_);
  viewport()->update();
  event->acceptProposedAction();
}

void ReportPane::dragLeaveEvent(QDragLeaveEvent*) {
  dragIn_ = false;
  autoScroll_.stop();
  dropAt_ = -1;
  viewport()->update();
}

void ReportPane::dropEvent(QDropEvent* event) {
  dragIn_ = false;
  autoScroll_.stop();
  dropAt_ = -1;
  viewport()->update();
  if (!TakesDrop(*event)) {
    event->ignore();
    return;
  }
  qsizetype at = HitTest(event->position().toPoint());
  const QString dropped = event->mimeData()->text();
  const qsizetype from = std::min(anchor_, cursor_);
  const qsizetype to = std::max(anchor_, cursor_);
  if (event->dropAction() == Qt::MoveAction && event->source() == viewport() && from != to) {
    // A move within the pane: one edit over the stretch from the selection to the drop point,
    // so that it is one undo step and the text changes in one place.
    const QString& text = toPlainText();
    const qsizetype start = std::min(from, at);
    const qsizetype end = std::max(to, at);
    QString moved;
    if (at <= from)
      moved = dropped + text.mid(at, from - at) + text.mid(to, end - to);
    else if (at >= to)
      moved = text.mid(to, at - to) + dropped;
    else
      moved = dropped + text.mid(to, end - to);  // into itself: it stays where it was
    ReplaceRange(start, end, moved);
    // The caret after the text dropped, as a Qt text box leaves it.
    const qsizetype landed = at <= from ? start : at >= to ? at - (to - from) : from;
    setCursorPosition(landed + LineIndexedText::NormalisedBreaks(dropped).size());
  } else {
    ReplaceRange(at, at, dropped);
  }
  ensureCursorVisible();
  event->acceptProposedAction();
}

}  // namespace qel
