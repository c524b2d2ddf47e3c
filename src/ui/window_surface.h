// The window's side of a pass: what the passes write (pane bytes, captions, how far they are),
// kept here for the window to take on its own thread. A pass runs on a thread of its own and
// never reaches a widget: captions and progress wait in the feed, panes until the pass ends or
// shows a box; boxes and the check box are asked for on the window's thread, the pass waiting.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <string>

#include "line_indexed_text.h"
#include "main_window_surface.h"
#include "pass_feed.h"

namespace qel {

// What the surface shows its reports through. Called on the thread the surface belongs to only.
class SurfaceView {
 public:
  virtual ~SurfaceView() = default;
  virtual void ShowPane(Pane pane, LineIndexedText text) = 0;
  virtual void ShowCaption(Label label, const QString& caption) = 0;
  // How far the pass has come; an empty phase: its phases are over.
  virtual void ShowStep(const PassStep& step) = 0;
  // An empty title means the application title.
  virtual void ShowBox(const QString& text, MessageIcon icon, const QString& title) = 0;
  virtual void ShowStatusNote(const QString& text) = 0;
  virtual bool MessageChecked() const = 0;
};

class WindowSurface : public QObject, public IMainWindowSurface {
 public:
  // Belongs to the thread that makes it, view's.
  explicit WindowSurface(SurfaceView& view, QObject* parent = nullptr);

  // Called on a pass's thread as it starts ("Starting") and each time it tells how far it is;
  // tests hold a pass there to watch the window meanwhile.
  void SetPassProbe(std::function<void(const PassStep&)> probe) { passProbe_ = std::move(probe); }

  // Between these, what the surface is told waits for Flush or TakeFeed; outside them it is
  // shown at once.
  void BeginPass();
  void EndPass();
  bool PassRunning() const { return passRunning_; }
  // On the pass's thread, as it starts.
  void NotePassStart();
  // On the pass's thread, as it ends: the panes it set, decoded and indexed for display, so that
  // the view only takes them.
  void PrepareDirtyPanes();

  // On the surface's thread. What the pass left in the feed, shown: captions and progress.
  void TakeFeed();
  // Everything shown that is not yet; when yielding, events are processed before each pane.
  void Flush(bool yielding = false);

  // The surface the passes see.
  void SetPaneText(Pane pane, std::string text) override;
  const std::string& PaneText(Pane pane) const override;
  void SetLabelCaption(Label label, std::string_view caption) override;
  void RepaintLabel(Label label) override;
  int MessageCheckValue() const override;
  void YieldToWindow() override;
  void ShowMessage(std::string_view text, MessageIcon icon, std::string_view title) override;
  void StatusNote(std::string_view text) override;
  void Progress(std::string_view phase, std::int64_t done, std::int64_t total) override;
  void ProgressDone() override;

 private:
  bool OnOtherThread() const;
  void FlushCaption(std::size_t label);

  SurfaceView& view_;
  // Written by the pass's thread while it runs, read by this one once the pass ends or waits
  // for a box.
  std::array<std::string, kPaneCount> paneBytes_;
  std::array<bool, kPaneCount> paneDirty_{};
  std::array<LineIndexedText, kPaneCount> paneDecoded_;  // valid when paneReady_
  std::array<bool, kPaneCount> paneReady_{};
  // This thread's only.
  std::array<std::string, kLabelCount> captionBytes_;
  std::array<bool, kLabelCount> captionDirty_{};
  PassFeed feed_;
  std::function<void(const PassStep&)> passProbe_;
  bool passRunning_ = false;
};

}  // namespace qel
