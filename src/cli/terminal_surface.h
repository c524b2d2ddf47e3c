// The main-window surface on a terminal: panes and labels kept in memory, boxes as lines.
#pragma once

#include <array>
#include <chrono>
#include <ostream>
#include <string>

#include "main_window_surface.h"

namespace qel::cli {

// Holds what a freshly opened window would hold: every pane "Text1", every label "N/A".
// Message boxes and warnings become lines on the error stream.
class TerminalSurface : public IMainWindowSurface {
 public:
  // With showProgress, how far the pass is (with an estimate of the time left) and the ship
  // count are shown on one line of the error stream as they change (for a terminal only).
  explicit TerminalSurface(std::ostream& messages, int messageCheckValue = 0,
                           bool showProgress = false);
  ~TerminalSurface() override;

  void SetPaneText(Pane pane, std::string text) override;
  const std::string& PaneText(Pane pane) const override;
  bool PaneWanted(Pane pane) const override { return !unread_[static_cast<std::size_t>(pane)]; }
  // The pane is not read after the pass (it is printed from elsewhere, or not at all): the pass
  // may leave it as it is.
  void LeaveUnread(Pane pane) { unread_[static_cast<std::size_t>(pane)] = true; }
  void SetLabelCaption(Label label, std::string_view caption) override;
  void RepaintLabel(Label label) override;
  // Only the progress line shows captions as they change; otherwise the last of each is printed.
  bool FollowsEveryCaption() const override { return showProgress_; }
  void ProgressDone() override { EndProgress(); }
  int MessageCheckValue() const override { return messageCheckValue_; }
  void YieldToWindow() override {}
  void ShowMessage(std::string_view text, MessageIcon icon, std::string_view title) override;
  void Warning(std::string_view line) override;
  void Notice(const std::string& path, const std::string& reason) override;
  void StatusNote(std::string_view text) override { Warning(text); }
  void Progress(std::string_view phase, std::int64_t done, std::int64_t total) override;

  const std::string& Caption(Label label) const;
  // Clears the progress line, if one is shown.
  void EndProgress();

 private:
  // Whether the progress line is due to be written again (it is at most every so often).
  bool ProgressDue() const;
  void ShowProgress(const std::string& text);

  std::ostream& messages_;
  int messageCheckValue_;
  bool showProgress_;
  bool progressShown_ = false;
  std::chrono::steady_clock::time_point lastProgress_{};
  std::string phase_;  // of the last progress told, and when it began
  std::chrono::steady_clock::time_point phaseStart_{};
  std::array<std::string, kPaneCount> panes_;
  std::array<bool, kPaneCount> unread_{};
  std::array<std::string, kLabelCount> captions_;
};

}  // namespace qel::cli
