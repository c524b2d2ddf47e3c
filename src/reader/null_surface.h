// A main-window surface that keeps the panes and ignores everything else.
#pragma once

#include <array>
#include <string>

#include "main_window_surface.h"

namespace qel {

// For a pass with no window: a parser given none, a preview, benchmarks, fuzzing. Message boxes
// are suppressed as by the ticked check box.
class NullSurface : public IMainWindowSurface {
 public:
  void SetPaneText(Pane pane, std::string text) override {
    panes_[static_cast<std::size_t>(pane)] = std::move(text);
  }
  const std::string& PaneText(Pane pane) const override {
    return panes_[static_cast<std::size_t>(pane)];
  }
  void SetLabelCaption(Label, std::string_view) override {}
  void RepaintLabel(Label) override {}
  bool FollowsEveryCaption() const override { return false; }
  int MessageCheckValue() const override { return 1; }
  void YieldToWindow() override {}
  void ShowMessage(std::string_view, MessageIcon, std::string_view) override {}
  void Notice(const std::string&, const std::string&) override {}

 private:
  std::array<std::string, kPaneCount> panes_;
};

}  // namespace qel
