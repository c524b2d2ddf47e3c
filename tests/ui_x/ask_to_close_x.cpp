// A window manager's WM_DELETE_WINDOW, through the X server.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QGuiApplication>

#include "ask_to_close.h"
#include "x_atom.h"

namespace qel::test {

void AskToClose(QWidget& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr) << "not on X";
  xcb_connection_t* connection = x11->connection();
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(window.winId());
  message.type = XAtom(connection, "WM_PROTOCOLS");
  message.data.data32[0] = XAtom(connection, "WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  // With an empty event mask the X server delivers the event to the client that created the
  // window, here this same program, so the request makes the full trip through the server.
  xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&message));
  // xcb buffers its requests; without the flush this one could stay unsent.
  xcb_flush(connection);
}

}  // namespace qel::test
