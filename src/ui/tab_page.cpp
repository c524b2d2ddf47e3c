// Tab pages that place their pane in the container's coordinates.
#include "tab_page.h"

#include <QEvent>
#include <QTabWidget>

namespace qel {

TabPage::TabPage(QTabWidget& container, QWidget& pane, QRect paneInContainer)
    : container_(container), pane_(pane), paneInContainer_(paneInContainer) {
  pane_.setParent(this);
  Place();
}

bool TabPage::event(QEvent* event) {
  if (event->type() == QEvent::ParentChange && parentWidget()) {
    parentWidget()->installEventFilter(this);
    Place();
  }
  return QWidget::event(event);
}

bool TabPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize))
    Place();
  return false;
}

void TabPage::Place() {
  // Pages lie at the stack's origin; only the shown one is sized, so the stack is the reference.
  const QPoint origin = parentWidget() ? parentWidget()->mapTo(&container_, pos()) : QPoint(0, 0);
  pane_.setGeometry(paneInContainer_.translated(-origin));
}

}  // namespace qel
