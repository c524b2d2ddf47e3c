// The pass's progress bar.
#include "pass_progress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace qel {

namespace {
// Shows a PassStep as words and a bar of fixed resolution, whatever the size of the pass's own
// counts. Begin, repeated Show calls and End make one run; shown_ keeps the last step so that a
// repeated one costs no widget work.
constexpr int kSteps = 1000;
}

PassProgress::PassProgress(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("staProgress"));
  setAutoFillBackground(true);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 1, 2, 1);
  phase_ = new QLabel(this);
  phase_->setObjectName(QStringLiteral("staProgressPhase"));
  phase_->setFixedWidth(96);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("staProgressBar"));
  bar_->setRange(0, kSteps);
  bar_->setTextVisible(false);
  row->addWidget(phase_);
  row->addWidget(bar_, 1);
  hide();
}

void PassProgress::Begin() {
  Show({"Starting", 0, 0});
  show();
  raise();
}

void PassProgress::Show(const PassStep& step) {
  if (step == shown_) return;
  shown_ = step;
  phase_->setText(QString::fromStdString(step.phase));
  if (step.total <= 0) {
    // How far is unknown: the bar runs to and fro.
    bar_->setRange(0, 0);
    return;
  }
  // Needed after an unknown total, which left the range at 0..0.
  bar_->setRange(0, kSteps);
  // done is capped at total: 3 of 8 gives 0.375, so the bar stands at 375.
  const double part =
      static_cast<double>(std::min(step.done, step.total)) / static_cast<double>(step.total);
  bar_->setValue(static_cast<int>(part * kSteps));
}

void PassProgress::End() {
  hide();
  shown_ = {};
}

QString PassProgress::Phase() const { return phase_->text(); }

}  // namespace qel
