// The program's icon.
#include "app_icon.h"

#include <QPainter>
#include <QPixmap>

#include "about_picture.h"

namespace qel {

QImage AppIconImage(int size) {
  // Drawn at least as large as the icon, then scaled down: never blurred by scaling up.
  const QPixmap picture = AboutPicture(std::max(1, (size + 153) / 154));
  const QImage scaled =
      picture.toImage().scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter p(&icon);
  p.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
  return icon;
}

QIcon AppIcon() {
  QIcon icon;
  for (const int size : kIconSizes) icon.addPixmap(QPixmap::fromImage(AppIconImage(size)));
  return icon;
}

}  // namespace qel
