// frmMain as the passes' surface: bytes kept, widgets updated at most once a frame.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include "app_version.h"
#include "frm_main.h"
#include "windows1252.h"

namespace qel {

namespace {
std::size_t Index(Pane pane) { return static_cast<std::size_t>(pane); }
std::size_t Index(Label label) { return static_cast<std::size_t>(label); }
}  // namespace

void frmMain::SetPaneText(Pane pane, std::string text) {
  paneBytes_[Index(pane)] = std::move(text);
  paneDirty_[Index(pane)] = true;
  if (!passRunning_) FlushSurface();
}

const std::string& frmMain::PaneText(Pane pane) const { return paneBytes_[Index(pane)]; }

void frmMain::SetLabelCaption(Label label, std::string_view caption) {
  captionBytes_[Index(label)].assign(caption);
  captionDirty_[Index(label)] = true;
  if (!passRunning_) FlushSurface();
}

void frmMain::RepaintLabel(Label label) {
  if (!repaintGates_[Index(label)].Due()) return;
  FlushLabel(Index(label));
  labels_[Index(label)]->repaint();
}

int frmMain::MessageCheckValue() const { return chkMessage_->isChecked() ? 1 : 0; }

void frmMain::YieldToWindow() {
  if (!yieldGate_.Due()) return;
  FlushSurface();
  QApplication::processEvents();
}

void frmMain::ShowMessage(std::string_view text, MessageIcon icon, std::string_view title) {
  FlushSurface();
  ShowBox(DecodeWindows1252(text), icon, DecodeWindows1252(title));
}

void frmMain::StatusNote(std::string_view text) {
  staStatusNote_->setText(DecodeWindows1252(text));
  staStatusNote_->show();
  staStatusNote_->raise();
  staStatusNoteTimer_->start();
}

void frmMain::FlushLabel(std::size_t label) {
  if (!captionDirty_[label]) return;
  captionDirty_[label] = false;
  labels_[label]->setText(DecodeWindows1252(captionBytes_[label]));
}

void frmMain::FlushSurface() {
  for (std::size_t pane = 0; pane < panes_.size(); ++pane) {
    if (!paneDirty_[pane]) continue;
    paneDirty_[pane] = false;
    panes_[pane]->setPlainText(DisplayText(paneBytes_[pane]));
  }
  for (std::size_t label = 0; label < labels_.size(); ++label) FlushLabel(label);
}

}  // namespace qel
