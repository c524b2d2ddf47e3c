// Interrupts on Windows: Ctrl+C and Ctrl+Break are noted as SIGINT, closing the console (or
// logging off, shutting down) as SIGHUP, so a pass ends as it does on POSIX, 130 or 129.
#include "interrupts.h"

#include <windows.h>

#include <atomic>
#include <string>

namespace qel {

namespace {
constexpr int kSigHup = 1;
constexpr int kSigInt = 2;
constexpr int kSigTerm = 15;

std::atomic<int> pendingSignal{0};

void Note(int signal) {
  int none = 0;
  pendingSignal.compare_exchange_strong(none, signal);
}

BOOL WINAPI NoteConsoleEvent(DWORD event) {
  const int signal = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? kSigInt : kSigHup;
  Note(signal);
  if (signal == kSigHup) {
    // Windows ends the process as soon as this returns: wait for the pass to clean up, within
    // the few seconds the system gives; the process's own exit, once the pass has cleaned up,
    // ends this wait sooner.
    ::Sleep(4500);
  }
  return TRUE;
}
}  // namespace

void InstallInterruptHandlers() { ::SetConsoleCtrlHandler(NoteConsoleEvent, TRUE); }

void RestoreInterruptHandlers() { ::SetConsoleCtrlHandler(NoteConsoleEvent, FALSE); }

int PendingInterrupt() { return pendingSignal.load(); }
void ClearPendingInterrupt() { pendingSignal = 0; }

SessionEndMessage ReadSessionEndMessage(const void* message, std::uintptr_t window) {
  const MSG* msg = static_cast<const MSG*>(message);
  if (msg->hwnd != reinterpret_cast<HWND>(window)) return SessionEndMessage::kOther;
  if (msg->message == WM_QUERYENDSESSION) return SessionEndMessage::kQuery;
  // FALSE: another program refused, the session goes on.
  if (msg->message == WM_ENDSESSION && msg->wParam) return SessionEndMessage::kEnding;
  return SessionEndMessage::kOther;
}

void NoteSessionEnd() { Note(kSigHup); }

std::string SignalName(int signal) {
  switch (signal) {
    case kSigInt:
      return "SIGINT";
    case kSigTerm:
      return "SIGTERM";
    case kSigHup:
      return "SIGHUP";
    default:
      return "signal " + std::to_string(signal);
  }
}

// Windows has no SIGPIPE: a write to a closed pipe fails, and qeldb says so.
BrokenPipeHold::BrokenPipeHold() = default;
BrokenPipeHold::~BrokenPipeHold() = default;

}  // namespace qel
