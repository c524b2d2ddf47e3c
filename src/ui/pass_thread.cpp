// The pass's own thread: the caller's event loop runs until the pass has ended.
#include "pass_thread.h"

#include <QEventLoop>
#include <QThread>
#include <exception>
#include <thread>

namespace qel {

void RunOffThread(const std::function<void()>& work) {
  QEventLoop loop;
  std::exception_ptr thrown;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      thrown = std::current_exception();
    }
    // Queued, so it is handled by the loop below however soon the work ends.
    QMetaObject::invokeMethod(
        &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  if (thrown) std::rethrow_exception(thrown);
}

}  // namespace qel
