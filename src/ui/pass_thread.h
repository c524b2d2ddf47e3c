// A pass run off the window's thread while the window goes on painting and taking input, and
// the calls by which the pass reaches the window.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <functional>
#include <type_traits>

namespace qel {

// Runs work on a thread of its own and returns when it has ended; meanwhile the calling thread
// runs its event loop. What work throws is thrown again here.
void RunOffThread(const std::function<void()>& work);

// Whether a thread RunOffThread started is still running its work (and the clean-up in it).
bool PassThreadRunning();

// Runs call on context's thread and waits for its result. Called from that thread, it is a
// plain call.
template <typename F>
auto CallOnThreadOf(QObject& context, F call) -> std::invoke_result_t<F> {
  using Result = std::invoke_result_t<F>;
  if (context.thread() == QThread::currentThread()) return call();
  if constexpr (std::is_void_v<Result>) {
    QMetaObject::invokeMethod(&context, std::move(call), Qt::BlockingQueuedConnection);
  } else {
    Result result{};
    QMetaObject::invokeMethod(
        &context, [&] { result = call(); }, Qt::BlockingQueuedConnection);
    return result;
  }
}

}  // namespace qel
