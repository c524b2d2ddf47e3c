// What a pass running on its own thread leaves for the window: the latest caption of each
// value label and how far the pass has come. The window takes it at most once a frame.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "main_window_surface.h"

namespace qel {

struct PassStep {
  std::string phase;
  std::int64_t done = 0;
  std::int64_t total = 0;
  bool operator==(const PassStep&) const = default;
};

class PassFeed {
 public:
  void SetCaption(Label label, std::string_view caption) {
    const std::lock_guard lock(mutex_);
    auto& slot = captions_[static_cast<std::size_t>(label)];
    if (!slot) slot.emplace();
    slot->assign(caption);
  }
  void SetStep(std::string_view phase, std::int64_t done, std::int64_t total) {
    const std::lock_guard lock(mutex_);
    step_.phase.assign(phase);
    step_.done = done;
    step_.total = total;
    stepChanged_ = true;
  }

  struct Taken {
    std::array<std::optional<std::string>, kLabelCount> captions;  // those set since last taken
    std::optional<PassStep> step;                                  // when it changed
  };
  Taken Take() {
    const std::lock_guard lock(mutex_);
    Taken taken;
    taken.captions.swap(captions_);
    if (stepChanged_) taken.step = step_;
    stepChanged_ = false;
    return taken;
  }
  void Clear() {
    const std::lock_guard lock(mutex_);
    captions_ = {};
    step_ = {};
    stepChanged_ = false;
  }

 private:
  std::mutex mutex_;
  std::array<std::optional<std::string>, kLabelCount> captions_;
  PassStep step_;
  bool stepChanged_ = false;
};

}  // namespace qel
