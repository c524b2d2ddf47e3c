// frmMain as the view of the passes' surface: the widgets take what the surface hands them, on
// the window's thread.
#include <QCheckBox>
#include <QLabel>
#include <QThread>
#include <QTimer>

#include "frm_main.h"
#include "pass_progress.h"
#include "report_pane.h"

namespace qel {

void frmMain::ShowPane(Pane pane, LineIndexedText text) {
  Q_ASSERT(QThread::currentThread() == thread());
  panes_[static_cast<std::size_t>(pane)]->setIndexedText(std::move(text));
}

void frmMain::ShowCaption(Label label, const QString& caption) {
  Q_ASSERT(QThread::currentThread() == thread());
  labels_[static_cast<std::size_t>(label)]->setText(caption);
}

void frmMain::ShowStep(const PassStep& step) {
  Q_ASSERT(QThread::currentThread() == thread());
  if (step.phase.empty())
    staProgress_->End();
  else
    staProgress_->Show(step);
}

void frmMain::ShowStatusNote(const QString& text) {
  Q_ASSERT(QThread::currentThread() == thread());
  staStatusNote_->setText(text);
  staStatusNote_->show();
  staStatusNote_->raise();
  staStatusNoteTimer_->start();
}

bool frmMain::MessageChecked() const {
  Q_ASSERT(QThread::currentThread() == thread());
  return chkMessage_->isChecked();
}

}  // namespace qel
