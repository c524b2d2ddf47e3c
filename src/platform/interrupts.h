// Interrupts (SIGINT, SIGTERM, SIGHUP) noted instead of obeyed at once, so that a pass can stop
// where it is safe: before the outputs are swapped in, never in the middle.
#pragma once

#include <string>

namespace qel {

// From now on an interrupt only sets a flag that passes look at.
void InstallInterruptHandlers();
// Interrupts end the process again, as by default.
void RestoreInterruptHandlers();
// The signal number of the first interrupt noted, or 0.
int PendingInterrupt();
// Forgets a noted interrupt (tests).
void ClearPendingInterrupt();
// "SIGINT", "SIGTERM", ... for messages.
std::string SignalName(int signal);

// While one lives, a reader that closed standard output cannot end the process (SIGPIPE is
// held); it is delivered when the last one goes.
class BrokenPipeHold {
 public:
  BrokenPipeHold();
  ~BrokenPipeHold();
  BrokenPipeHold(const BrokenPipeHold&) = delete;
  BrokenPipeHold& operator=(const BrokenPipeHold&) = delete;
};

}  // namespace qel
