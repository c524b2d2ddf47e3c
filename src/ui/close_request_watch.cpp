// Close requests read off the window system's own events: WM_DELETE_WINDOW on X, WM_CLOSE on
// Windows.
#include "close_request_watch.h"

#include <QCoreApplication>
#include <QGuiApplication>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(QEL_HAVE_XCB)
#include "x_atom.h"
#endif

namespace qel {

CloseRequestWatch::CloseRequestWatch(QWidget& window, std::function<void()> onRequest)
    : window_(&window), onRequest_(std::move(onRequest)) {
#ifdef QEL_HAVE_XCB
  // Other platforms (offscreen among them) may answer for X without a connection to it.
  auto* x11 = QGuiApplication::platformName() == QLatin1String("xcb")
                  ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                  : nullptr;
  if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr) {
    protocolsAtom_ = XAtom(connection, "WM_PROTOCOLS");
    deleteWindowAtom_ = XAtom(connection, "WM_DELETE_WINDOW");
  }
#endif
  QCoreApplication::instance()->installNativeEventFilter(this);
}

CloseRequestWatch::~CloseRequestWatch() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool CloseRequestWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (window_ && AsksToClose(eventType, message)) onRequest_();
  return false;
}

bool CloseRequestWatch::AsksToClose(const QByteArray& eventType, void* message) {
  // A window that was never shown has no native handle to be asked about.
  if (!window_->testAttribute(Qt::WA_WState_Created)) return false;
#if defined(Q_OS_WIN)
  if (eventType != "windows_generic_MSG") return false;
  const MSG* msg = static_cast<const MSG*>(message);
  return msg->message == WM_CLOSE && msg->hwnd == reinterpret_cast<HWND>(window_->winId());
#elif defined(QEL_HAVE_XCB)
  if (eventType != "xcb_generic_event_t" || deleteWindowAtom_ == 0) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = static_cast<const xcb_client_message_event_t*>(message);
  return client->format == 32 && client->type == protocolsAtom_ &&
         client->data.data32[0] == deleteWindowAtom_ && client->window == window_->winId();
#else
  (void)eventType;
  (void)message;
  return false;
#endif
}

}  // namespace qel
