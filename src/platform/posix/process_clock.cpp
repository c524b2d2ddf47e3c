// Processes and the clock on a POSIX system.
#include "process_clock.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace qel {

// Answers from the system's own process table, wall clock and thread sleep, with no state kept
// between calls.
long ProcessClock::CurrentProcess() { return static_cast<long>(::getpid()); }
// Signal 0 only checks, and EPERM still means the process exists. Zero and negatives would address
// process groups.
bool ProcessClock::ProcessRunning(long process) {
  return process > 0 && (::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH);
}
std::int64_t ProcessClock::NowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}
void ProcessClock::Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace qel
