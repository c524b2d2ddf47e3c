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
    // Ship pruning tells how far it is by its "i of n" caption alone.
    if (label == Label::lblShiptCnt) pruningLatest_ = true;
  }
  void SetStep(std::string_view phase, std::int64_t done, std::int64_t total) {
    const std::lock_guard lock(mutex_);
    step_.phase.assign(phase);
    step_.done = done;
    step_.total = total;
    stepChanged_ = true;
    pruningLatest_ = false;
  }

  struct Taken {
    std::array<std::optional<std::string>, kLabelCount> captions;  // those set since last taken
    std::optional<PassStep> step;                                  // when it changed
  };
  Taken Take() {
    const std::lock_guard lock(mutex_);
    Taken taken;
    taken.captions.swap(captions_);
    if (pruningLatest_) {
      pruningLatest_ = false;
      if (taken.captions[static_cast<std::size_t>(Label::lblShiptCnt)])
        step_ = PruningStep(*taken.captions[static_cast<std::size_t>(Label::lblShiptCnt)]);
      stepChanged_ = true;
    }
    if (stepChanged_) taken.step = step_;
    stepChanged_ = false;
    return taken;
  }
  void Clear() {
    const std::lock_guard lock(mutex_);
    captions_ = {};
    step_ = {};
    stepChanged_ = pruningLatest_ = false;
  }

  // "i of n" as a step of the pruning phase.
  static PassStep PruningStep(std::string_view caption);

 private:
  std::mutex mutex_;
  std::array<std::optional<std::string>, kLabelCount> captions_;
  PassStep step_;
  bool stepChanged_ = false;
  bool pruningLatest_ = false;
};

}  // namespace qel
