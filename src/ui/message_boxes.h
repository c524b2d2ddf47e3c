// Modal message boxes with an OK button, behind an interface so tests can record them.
#pragma once

#include <QString>

#include "main_window_surface.h"

class QWidget;

namespace qel {

class IMessageBoxes {
 public:
  virtual ~IMessageBoxes() = default;
  // Shows a modal box over parent (or over nothing) and returns when it is closed.
  virtual void Show(QWidget* parent, const QString& text, const QString& title,
                    MessageIcon icon) = 0;
};

class QtMessageBoxes : public IMessageBoxes {
 public:
  void Show(QWidget* parent, const QString& text, const QString& title, MessageIcon icon) override;
};

}  // namespace qel
