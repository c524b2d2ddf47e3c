// The bar shown over the first status panel while a pass runs, with its phase in words.
#pragma once

#include <QWidget>

#include "pass_feed.h"

class QLabel;
class QProgressBar;

namespace qel {

class PassProgress : public QWidget {
 public:
  explicit PassProgress(QWidget* parent);

  // Shown on top, at the start of the phase told.
  void Begin();
  void Show(const PassStep& step);
  void End();

  QString Phase() const;

 private:
  QLabel* phase_ = nullptr;
  QProgressBar* bar_ = nullptr;
  PassStep shown_;
};

}  // namespace qel
