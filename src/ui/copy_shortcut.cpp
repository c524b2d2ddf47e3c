// Ctrl+C, a dialog's action and its tables' key presses.
#include "copy_shortcut.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <utility>

namespace qel {

namespace {

// Takes Ctrl+C from the tables it watches before they see it.
class CopyKeyFilter : public QObject {
 public:
  // The parent owns the filter, which therefore lives as long as the dialog and needs no delete.
  CopyKeyFilter(QObject* parent, std::function<void()> copy)
      : QObject(parent), copy_(std::move(copy)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Compared with the platform's copy keys, not with a fixed key code.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
      copy_();
      // True ends the event here, so the table's own copy does not run after this one and replace
      // its result.
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> copy_;
};

}  // namespace

void CopyPageOnCtrlC(QDialog& dialog, const QList<QWidget*>& tables, std::function<void()> copy) {
  auto* actCopy = new QAction(QStringLiteral("Copy"), &dialog);
  actCopy->setObjectName(QStringLiteral("actCopy"));
  actCopy->setShortcut(QKeySequence::Copy);
  // Active while the focus is on the dialog or a child of it, not in other windows.
  actCopy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  dialog.addAction(actCopy);
  // The connection takes its own copy of the function, so this must come before the move below.
  QObject::connect(actCopy, &QAction::triggered, &dialog, copy);
  auto* filter = new CopyKeyFilter(&dialog, std::move(copy));
  for (QWidget* table : tables) table->installEventFilter(filter);
}

}  // namespace qel
