// frmMain as the passes' surface: bytes kept, widgets updated at most once a frame. A pass runs
// on its own thread: captions and progress go through the feed, boxes and the check box are
// asked for on the window's thread, the pass waiting for the answer.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTimer>

#include "app_version.h"
#include "frm_main.h"
#include "pass_progress.h"
#include "pass_thread.h"
#include "report_pane.h"
#include "windows1252.h"

namespace qel {

namespace {
std::size_t Index(Pane pane) { return static_cast<std::size_t>(pane); }
std::size_t Index(Label label) { return static_cast<std::size_t>(label); }
}  // namespace

void frmMain::SetPaneText(Pane pane, std::string text) {
  paneBytes_[Index(pane)] = std::move(text);
  paneDirty_[Index(pane)] = true;
  paneReady_[Index(pane)] = false;
  if (!passRunning_) FlushSurface();
}

const std::string& frmMain::PaneText(Pane pane) const { return paneBytes_[Index(pane)]; }

void frmMain::SetLabelCaption(Label label, std::string_view caption) {
  if (OnPassThread()) {
    feed_.SetCaption(label, caption);
    return;
  }
  captionBytes_[Index(label)].assign(caption);
  captionDirty_[Index(label)] = true;
  if (!passRunning_) FlushSurface();
}

// Every pass runs on a thread of its own: the window takes its captions once a frame and paints
// them itself, and keeps its own event loop turning meanwhile.
void frmMain::RepaintLabel(Label) {}

int frmMain::MessageCheckValue() const {
  return CallOnThreadOf(const_cast<frmMain&>(*this),
                        [this] { return chkMessage_->isChecked() ? 1 : 0; });
}

void frmMain::YieldToWindow() {}

void frmMain::ShowMessage(std::string_view text, MessageIcon icon, std::string_view title) {
  if (OnPassThread()) DecodeDirtyPanes();
  // The pass waits here until the box is answered, so boxes keep their order.
  CallOnThreadOf(*this, [&] {
    FlushSurface(passRunning_);
    ShowBox(DecodeWindows1252(text), icon, DecodeWindows1252(title));
  });
}

void frmMain::StatusNote(std::string_view text) {
  if (OnPassThread()) {
    QMetaObject::invokeMethod(
        this, [this, note = std::string(text)] { StatusNote(note); }, Qt::QueuedConnection);
    return;
  }
  staStatusNote_->setText(DecodeWindows1252(text));
  staStatusNote_->show();
  staStatusNote_->raise();
  staStatusNoteTimer_->start();
}

void frmMain::Progress(std::string_view phase, std::int64_t done, std::int64_t total) {
  if (!OnPassThread()) return;
  feed_.SetStep(phase, done, total);
  if (passProbe_) passProbe_({std::string(phase), done, total});
}

void frmMain::ProgressDone() {
  if (!OnPassThread()) return;
  // An empty phase: the bar goes at the next turn, before any box the pass shows after this.
  feed_.SetStep({}, 0, 0);
}

void frmMain::TakeFeed() {
  PassFeed::Taken taken = feed_.Take();
  for (std::size_t label = 0; label < taken.captions.size(); ++label) {
    if (!taken.captions[label]) continue;
    captionBytes_[label] = std::move(*taken.captions[label]);
    captionDirty_[label] = true;
    FlushLabel(label);
  }
  if (taken.step && taken.step->phase.empty())
    staProgress_->End();
  else if (taken.step)
    staProgress_->Show(*taken.step);
}

void frmMain::DecodeDirtyPanes() {
  for (std::size_t pane = 0; pane < panes_.size(); ++pane) {
    if (!paneDirty_[pane] || paneReady_[pane]) continue;
    paneDecoded_[pane] = LineIndexedText::OfNewlineText(DisplayText(paneBytes_[pane]));
    paneReady_[pane] = true;
  }
}

void frmMain::FlushLabel(std::size_t label) {
  if (!captionDirty_[label]) return;
  captionDirty_[label] = false;
  labels_[label]->setText(DecodeWindows1252(captionBytes_[label]));
}

void frmMain::FlushSurface(bool yielding) {
  TakeFeed();
  for (std::size_t pane = 0; pane < panes_.size(); ++pane) {
    if (!paneDirty_[pane]) continue;
    // A pane takes its text at once however long it is; the window turns between them.
    if (yielding) QApplication::processEvents();
    if (!paneDirty_[pane]) continue;
    paneDirty_[pane] = false;
    LineIndexedText text = paneReady_[pane]
                               ? std::move(paneDecoded_[pane])
                               : LineIndexedText::OfNewlineText(DisplayText(paneBytes_[pane]));
    paneReady_[pane] = false;
    paneDecoded_[pane] = LineIndexedText();
    panes_[pane]->setIndexedText(std::move(text));
  }
  for (std::size_t label = 0; label < labels_.size(); ++label) FlushLabel(label);
}

}  // namespace qel
