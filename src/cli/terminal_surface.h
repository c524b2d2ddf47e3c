// The main-window surface on a terminal: panes and labels kept in memory, boxes as lines.
#pragma once

#include <array>
#include <ostream>
#include <string>

#include "main_window_surface.h"

namespace qel::cli {

// Holds what a freshly opened window would hold: every pane "Text1", every label "N/A".
// Message boxes and warnings become lines on the error stream.
class TerminalSurface : public IMainWindowSurface {
 public:
  explicit TerminalSurface(std::ostream& messages, int messageCheckValue = 0);

  void SetPaneText(Pane pane, std::string text) override;
  const std::string& PaneText(Pane pane) const override;
  void SetLabelCaption(Label label, std::string caption) override;
  void RepaintLabel(Label label) override;
  int MessageCheckValue() const override { return messageCheckValue_; }
  void YieldToWindow() override {}
  void ShowMessage(std::string_view text, MessageIcon icon, std::string_view title) override;
  void Warning(std::string_view line) override;

  const std::string& Caption(Label label) const;

 private:
  std::ostream& messages_;
  int messageCheckValue_;
  std::array<std::string, 5> panes_;
  std::array<std::string, 5> captions_;
};

}  // namespace qel::cli
