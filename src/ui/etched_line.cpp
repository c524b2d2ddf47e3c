// The etched separator's painting.
#include "etched_line.h"

#include <QPainter>

namespace qel {

void EtchedLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(0, 0, width(), 1, QColor(128, 128, 128));
  painter.fillRect(1, 1, width() - 1, 2, Qt::white);
}

}  // namespace qel
