// A gate that opens at most once per frame, so cheap calls made thousands of times a second do
// real work (processing events, painting) only as often as a screen could show it.
#pragma once

#include <chrono>

namespace qel {

class FrameGate {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kFrame = std::chrono::milliseconds(15);

  // True, and the gate closes for a frame, when a frame has passed since it last opened.
  bool Due() {
    const Clock::time_point now = Clock::now();
    if (now - last_ < kFrame) return false;
    last_ = now;
    return true;
  }
  // The next call is due at once.
  void Reset() { last_ = {}; }

 private:
  Clock::time_point last_{};
};

}  // namespace qel
