// Message boxes shown with QMessageBox.
#include "message_boxes.h"

#include <QMessageBox>

namespace qel {

// Maps icon to Qt's own, with anything but Error and Information shown without one, and runs the
// box modally. exec() spins an event loop, so timers and queued calls still run meanwhile.
void QtMessageBoxes::Show(QWidget* parent, const QString& text, const QString& title,
                          MessageIcon icon) {
  const QMessageBox::Icon shown = icon == MessageIcon::Error         ? QMessageBox::Critical
                                  : icon == MessageIcon::Information ? QMessageBox::Information
                                                                     : QMessageBox::NoIcon;
  QMessageBox box(shown, title, text, QMessageBox::Ok, parent);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace qel
