// Helpers for tests of interrupts and of processes that are gone.
#pragma once

#include "interrupts.h"
#include "process_clock.h"

namespace qel::test {

// Interrupts only set a flag for the length of a test.
class NotedInterrupts {
 public:
  NotedInterrupts() {
    InstallInterruptHandlers();
    ClearPendingInterrupt();
  }
  ~NotedInterrupts() {
    RestoreInterruptHandlers();
    ClearPendingInterrupt();
  }
  NotedInterrupts(const NotedInterrupts&) = delete;
  NotedInterrupts& operator=(const NotedInterrupts&) = delete;
};

// A process number that no running process has: the maker of a file left by a killed pass.
inline long UnusedProcessNumber() {
  static const long unused = [] {
    ProcessClock processes;
    for (long pid = 4'000'000; pid > 1; --pid)
      if (!processes.ProcessRunning(pid)) return pid;
    return -1L;
  }();
  return unused;
}

}  // namespace qel::test
