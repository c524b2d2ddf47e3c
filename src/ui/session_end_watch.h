// Windows ending the session (log off, shut down) while a pass runs: the pass must stop where
// it is safe before the process may be ended, as it does on SIGHUP.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

namespace qel {

class SessionEndWatch : public QAbstractNativeEventFilter {
 public:
  explicit SessionEndWatch(QWidget& window);
  ~SessionEndWatch() override;
  SessionEndWatch(const SessionEndWatch&) = delete;
  SessionEndWatch& operator=(const SessionEndWatch&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QPointer<QWidget> window_;
};

}  // namespace qel
