// The pass's own thread: the caller's event loop runs until the pass has ended.
#include "pass_thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <atomic>
#include <exception>
#include <thread>

namespace qel {

namespace {
std::atomic<int> runningWorkers{0};
}  // namespace

bool PassThreadRunning() { return runningWorkers.load() > 0; }

void RunOffThread(const std::function<void()>& work) {
  QEventLoop loop;
  std::exception_ptr thrown;
  std::atomic<bool> done{false};
  ++runningWorkers;
  std::thread worker;
  try {
    worker = std::thread([&] {
      try {
        work();
      } catch (...) {
        thrown = std::current_exception();
      }
      done = true;
      --runningWorkers;
      // Queued, so it is handled by the loop below however soon the work ends.
      QMetaObject::invokeMethod(
          &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
  } catch (...) {
    // No thread was made: none is running for this pass.
    --runningWorkers;
    throw;
  }
  loop.exec();
  // The loop also ends when the application is told to quit; the pass may still be waiting for
  // the window (a box, the check box), so events go on until it has ended.
  while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  worker.join();
  if (thrown) std::rethrow_exception(thrown);
}

}  // namespace qel
