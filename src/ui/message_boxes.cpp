// Message boxes shown with QMessageBox.
#include "message_boxes.h"

#include <QMessageBox>

namespace qel {

void QtMessageBoxes::Show(QWidget* parent, const QString& text, const QString& title,
                          MessageIcon icon) {
  QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, title,
                  text, QMessageBox::Ok, parent);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace qel
