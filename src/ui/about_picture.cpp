// Drawing the About box's picture.
#include "about_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

namespace qel {

// Paints the picture back to front on a pixmap of the scaled size: sky, stars, drum, then the
// course line with its end point. All coordinates are in the unscaled 154 by 124 space, and the
// painter's scale enlarges them.
QPixmap AboutPicture(int scale) {
  constexpr int kWidth = 154;
  constexpr int kHeight = 124;
  QPixmap picture(kWidth * scale, kHeight * scale);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(scale, scale);

  QLinearGradient sky(0, 0, 0, kHeight);
  sky.setColorAt(0, QColor(8, 12, 40));
  sky.setColorAt(1, QColor(30, 40, 90));
  p.fillRect(QRect(0, 0, kWidth, kHeight), sky);
  // The same stars every time.
  QRandomGenerator stars(1701);
  for (int i = 0; i < 60; ++i) {
    // bounded(105) gives 0 to 104, so shades run from 150 to 254.
    const int shade = 150 + stars.bounded(105);
    p.setPen(QColor(shade, shade, 255));
    p.drawPoint(stars.bounded(kWidth), stars.bounded(kHeight));
  }

  // Three stacked discs: the flat database.
  const QRectF body(37, 24, 80, 76);
  const qreal rim = 12;
  QLinearGradient metal(body.left(), 0, body.right(), 0);
  metal.setColorAt(0, QColor(90, 110, 140));
  metal.setColorAt(0.45, QColor(210, 220, 235));
  metal.setColorAt(1, QColor(70, 85, 110));
  p.setPen(QPen(QColor(20, 25, 40), 1.2));
  // Drawn from the lowest disc up, so each disc's top covers the rounded bottom edge of the one
  // above only where the next drawing leaves it visible.
  for (int disc = 2; disc >= 0; --disc) {
    // Each disc is (76 - 12) / 3, about 21.3, high, so the tops lie at 24, 45.3 and 66.7, and the
    // lowest rim ends at 100, the bottom of body.
    const qreal top = body.top() + disc * (body.height() - rim) / 3;
    const qreal bottom = top + (body.height() - rim) / 3;
    QPainterPath side;
    side.moveTo(body.left(), top + rim / 2);
    side.lineTo(body.left(), bottom + rim / 2);
    // Sweeps from the left end through the lowest point to the right end, giving the side its
    // curved bottom.
    side.arcTo(QRectF(body.left(), bottom, body.width(), rim), 180, 180);
    side.lineTo(body.right(), top + rim / 2);
    side.closeSubpath();
    p.setBrush(metal);
    p.drawPath(side);
    p.setBrush(QColor(225, 232, 245));
    p.drawEllipse(QRectF(body.left(), top, body.width(), rim));
  }

  // A ship's course swept across it.
  p.setPen(QPen(QColor(255, 190, 60), 2));
  // Without this the open curve would be filled with the disc's brush.
  p.setBrush(Qt::NoBrush);
  QPainterPath course;
  course.moveTo(8, 108);
  course.cubicTo(50, 70, 100, 100, 146, 18);
  p.drawPath(course);
  p.setBrush(QColor(255, 220, 120));
  p.drawEllipse(QPointF(146, 18), 3.5, 3.5);
  return picture;
}

}  // namespace qel
