// Interrupts (SIGINT, SIGTERM, SIGHUP) noted instead of obeyed at once, so that a pass can stop
// where it is safe: before the outputs are swapped in, never in the middle.
#pragma once

#include <cstdint>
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
#ifdef _WIN32
// Windows ending the session (log off, shut down) tells each window: first it asks, then it
// says the session ends, and once that message is answered the process may be ended at once.
enum class SessionEndMessage { kOther, kQuery, kEnding };
// What a native message (a MSG) aimed at window says of the end of the session.
SessionEndMessage ReadSessionEndMessage(const void* message, std::uintptr_t window);
// Notes the end of the session as SIGHUP, as closing the console is noted.
void NoteSessionEnd();
#endif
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
