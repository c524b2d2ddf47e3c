// Notices the window system asking a window to close, before Qt sees the request: Qt drops a
// close aimed at a window that a modal box blocks, and a close asked for while a pass shows a
// box must still close the window once the pass is done.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace qel {

class CloseRequestWatch : public QAbstractNativeEventFilter {
 public:
  // onRequest runs on the window's thread whenever the window system asks window to close.
  // The request itself goes on to Qt unchanged.
  CloseRequestWatch(QWidget& window, std::function<void()> onRequest);
  ~CloseRequestWatch() override;
  CloseRequestWatch(const CloseRequestWatch&) = delete;
  CloseRequestWatch& operator=(const CloseRequestWatch&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  bool AsksToClose(const QByteArray& eventType, void* message);

  QPointer<QWidget> window_;
  std::function<void()> onRequest_;
  // The X atoms of the close protocol, looked up once (0: not on X).
  quint32 protocolsAtom_ = 0;
  quint32 deleteWindowAtom_ = 0;
};

}  // namespace qel
