// The processes and the clock a writing pass names its files by and waits with: the seam where
// tests put another process or another time.
#pragma once

#include <cstdint>

namespace qel {

class ProcessClock {
 public:
  virtual ~ProcessClock() = default;

  // The number of this process, which its temporaries and its lock file are named by.
  virtual long CurrentProcess();
  // False only when no process of that number exists.
  virtual bool ProcessRunning(long process);
  // The time of day, in nanoseconds since 1970, as file times are given.
  virtual std::int64_t NowNs();
  // Waits a little, for a lock held by another pass.
  virtual void Pause(int milliseconds);
};

}  // namespace qel
