// A surface for a pass that must show nothing (a preview): the window still gets its yields, so
// it keeps painting, and warnings still reach the terminal; panes, labels and boxes go nowhere.
#pragma once

#include "null_surface.h"

namespace qel {

class QuietSurface : public NullSurface {
 public:
  explicit QuietSurface(IMainWindowSurface& window) : window_(window) {}
  void YieldToWindow() override { window_.YieldToWindow(); }
  void Warning(std::string_view line) override { window_.Warning(line); }
  void Progress(std::string_view phase, std::int64_t done, std::int64_t total) override {
    window_.Progress(phase, done, total);
  }

 private:
  IMainWindowSurface& window_;
};

}  // namespace qel
