// The windows' font.
#include "design_font.h"

#include <QWidget>

namespace qel {

void UseDesignFont(QWidget& window) {
  QFont font = window.font();
  font.setPointSize(8);
  window.setFont(font);
}

}  // namespace qel
