// The end of the session read off the window's messages. The end is never refused: the window
// only needs the time to let a pass clean up.
#include "session_end_watch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include "interrupts.h"
#include "pass_thread.h"

namespace qel {

namespace {
// Windows gives a program about five seconds once it has been told the session ends.
constexpr int kCleanUpMilliseconds = 4500;

// Runs the window's events (a pass may wait for the window: a box, the check box) until the
// pass thread has ended, within the time Windows gives.
void WaitForPassThread() {
  const QDeadlineTimer deadline(kCleanUpMilliseconds);
  QTimer wake;  // bounds each wait for events
  wake.start(50);
  while (PassThreadRunning() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
}  // namespace

SessionEndWatch::SessionEndWatch(QWidget& window) : window_(&window) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

SessionEndWatch::~SessionEndWatch() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool SessionEndWatch::nativeEventFilter(const QByteArray& eventType, void* message,
                                        qintptr* result) {
  // A window that was never shown has no native handle to be told.
  if (!window_ || !window_->testAttribute(Qt::WA_WState_Created) ||
      eventType != "windows_generic_MSG")
    return false;
  switch (ReadSessionEndMessage(message, static_cast<std::uintptr_t>(window_->winId()))) {
    case SessionEndMessage::kQuery:
      // Qt would ask the windows to close, and one waiting for a pass refuses: answer yes here.
      *result = 1;
      return true;
    case SessionEndMessage::kEnding:
      // Noted as SIGHUP, with or without a pass: the window then closes as on an interrupt.
      NoteSessionEnd();
      if (PassThreadRunning()) WaitForPassThread();
      *result = 0;
      return true;
    case SessionEndMessage::kOther:
      break;
  }
  return false;
}

}  // namespace qel
