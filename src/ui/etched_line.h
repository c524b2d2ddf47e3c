// An etched horizontal separator: a grey line over a white one, two pixels thick.
#pragma once

#include <QWidget>

namespace qel {

class EtchedLine : public QWidget {
 public:
  // The grey line runs along the top row from x = 0; the white one below it from x = 1.
  explicit EtchedLine(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace qel
