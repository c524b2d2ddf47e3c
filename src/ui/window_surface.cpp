// The window's side of a pass: bytes kept, the view told at most once a frame while a pass runs
// and always at its end.
#include "window_surface.h"

#include <QCoreApplication>
#include <QThread>

#include "display_indexed.h"
#include "pass_thread.h"
#include "windows1252.h"

namespace qel {

namespace {
std::size_t Index(Pane pane) { return static_cast<std::size_t>(pane); }
std::size_t Index(Label label) { return static_cast<std::size_t>(label); }
}  // namespace

WindowSurface::WindowSurface(SurfaceView& view, QObject* parent) : QObject(parent), view_(view) {
  paneBytes_.fill(std::string(kInitialPaneText));
  captionBytes_.fill(std::string(kInitialCaption));
}

bool WindowSurface::OnOtherThread() const { return QThread::currentThread() != thread(); }

void WindowSurface::BeginPass() {
  passRunning_ = true;
  feed_.Clear();
}

void WindowSurface::EndPass() { passRunning_ = false; }

void WindowSurface::NotePassStart() {
  if (passProbe_) passProbe_({"Starting", 0, 0});
}

void WindowSurface::SetPaneText(Pane pane, std::string text) {
  paneBytes_[Index(pane)] = std::move(text);
  paneDirty_[Index(pane)] = true;
  paneReady_[Index(pane)] = false;
  if (!passRunning_) Flush();
}

const std::string& WindowSurface::PaneText(Pane pane) const { return paneBytes_[Index(pane)]; }

void WindowSurface::SetLabelCaption(Label label, std::string_view caption) {
  if (OnOtherThread()) {
    feed_.SetCaption(label, caption);
    return;
  }
  captionBytes_[Index(label)].assign(caption);
  captionDirty_[Index(label)] = true;
  if (!passRunning_) Flush();
}

// Every pass runs on a thread of its own: the window takes its captions once a frame and paints
// them itself, and keeps its own event loop turning meanwhile.
void WindowSurface::RepaintLabel(Label) {}

int WindowSurface::MessageCheckValue() const {
  return CallOnThreadOf(const_cast<WindowSurface&>(*this),
                        [this] { return view_.MessageChecked() ? 1 : 0; });
}

void WindowSurface::YieldToWindow() {}

void WindowSurface::ShowMessage(std::string_view text, MessageIcon icon, std::string_view title) {
  if (OnOtherThread()) PrepareDirtyPanes();
  // The pass waits here until the box is answered, so boxes keep their order, and what the pass
  // told before the box shows before it.
  CallOnThreadOf(*this, [&] {
    Flush(passRunning_);
    view_.ShowBox(DecodeWindows1252(text), icon, DecodeWindows1252(title));
  });
}

void WindowSurface::StatusNote(std::string_view text) {
  if (OnOtherThread()) {
    QMetaObject::invokeMethod(
        this, [this, note = std::string(text)] { StatusNote(note); }, Qt::QueuedConnection);
    return;
  }
  view_.ShowStatusNote(DecodeWindows1252(text));
}

void WindowSurface::Progress(std::string_view phase, std::int64_t done, std::int64_t total) {
  if (!OnOtherThread()) return;
  feed_.SetStep(phase, done, total);
  if (passProbe_) passProbe_({std::string(phase), done, total});
}

void WindowSurface::ProgressDone() {
  if (!OnOtherThread()) return;
  // An empty phase: the bar goes at the next turn, before any box the pass shows after this.
  feed_.SetStep({}, 0, 0);
}

void WindowSurface::TakeFeed() {
  PassFeed::Taken taken = feed_.Take();
  for (std::size_t label = 0; label < taken.captions.size(); ++label) {
    if (!taken.captions[label]) continue;
    captionBytes_[label] = std::move(*taken.captions[label]);
    captionDirty_[label] = true;
    FlushCaption(label);
  }
  if (taken.step) view_.ShowStep(*taken.step);
}

void WindowSurface::PrepareDirtyPanes() {
  for (std::size_t pane = 0; pane < kPaneCount; ++pane) {
    if (!paneDirty_[pane] || paneReady_[pane]) continue;
    paneDecoded_[pane] = DisplayIndexed(paneBytes_[pane]);
    paneReady_[pane] = true;
  }
}

void WindowSurface::FlushCaption(std::size_t label) {
  if (!captionDirty_[label]) return;
  captionDirty_[label] = false;
  view_.ShowCaption(static_cast<Label>(label), DecodeWindows1252(captionBytes_[label]));
}

void WindowSurface::Flush(bool yielding) {
  TakeFeed();
  for (std::size_t pane = 0; pane < kPaneCount; ++pane) {
    if (!paneDirty_[pane]) continue;
    // A pane takes its text at once however long it is; the window turns between them.
    if (yielding) QCoreApplication::processEvents();
    if (!paneDirty_[pane]) continue;
    paneDirty_[pane] = false;
    LineIndexedText text =
        paneReady_[pane] ? std::move(paneDecoded_[pane]) : DisplayIndexed(paneBytes_[pane]);
    paneReady_[pane] = false;
    paneDecoded_[pane] = LineIndexedText();
    view_.ShowPane(static_cast<Pane>(pane), std::move(text));
  }
  for (std::size_t label = 0; label < kLabelCount; ++label) FlushCaption(label);
}

}  // namespace qel
