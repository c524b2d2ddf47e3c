// Interrupts on a POSIX system: a handler that only notes the signal.
#include "interrupts.h"

#include <signal.h>

#include <csignal>
#include <mutex>
#include <string>

namespace qel {

namespace {
// The handler stores the number of the first SIGINT, SIGTERM or SIGHUP in pendingSignal, where it
// stays for PendingInterrupt to report until ClearPendingInterrupt sets it back to 0. Separately,
// BrokenPipeHold objects are counted in holds under holdMutex: the first one blocks SIGPIPE, and
// the last one to go unblocks it.
volatile std::sig_atomic_t pendingSignal = 0;
constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void NoteInterrupt(int signal) {
  // The first signal wins: a SIGTERM after a SIGINT leaves SIGINT noted. Nothing else is touched
  // here, since a handler can cut in anywhere, even inside an allocation.
  if (pendingSignal == 0) pendingSignal = signal;
}

std::mutex holdMutex;
int holds = 0;
}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = NoteInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // reads and writes go on; the pass looks at the flag
  for (const int signal : kInterrupts) ::sigaction(signal, &action, nullptr);
}

void RestoreInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (const int signal : kInterrupts) ::sigaction(signal, &action, nullptr);
}

int PendingInterrupt() { return pendingSignal; }
void ClearPendingInterrupt() { pendingSignal = 0; }

std::string SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGPIPE:
      return "SIGPIPE";
    case SIGKILL:
      return "SIGKILL";
    case SIGABRT:
      return "SIGABRT";
    case SIGSEGV:
      return "SIGSEGV";
    default:
      return "signal " + std::to_string(signal);
  }
}

BrokenPipeHold::BrokenPipeHold() {
  const std::lock_guard lock(holdMutex);
  // Only the step from 0 to 1 changes the signal mask.
  if (holds++ > 0) return;
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

BrokenPipeHold::~BrokenPipeHold() {
  const std::lock_guard lock(holdMutex);
  // With two holds, the first to go leaves 1 and returns here.
  if (--holds > 0) return;
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace qel
