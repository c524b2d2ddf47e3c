// A close the window manager asks for while a pass's box is open: Qt drops a close aimed at a
// window a modal box blocks, yet the window must close once the pass and its boxes are done.
// Needs a real X server (the request travels through it).
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include "database_builder.h"
#include "window_harness.h"
#include "x_atom.h"

namespace qel::test {
namespace {

// What a window manager sends when the close box is clicked.
void AskToCloseThroughX(QWidget& window) {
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
  xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
}

std::string SmallCampaign() {
  sds::DatabaseBuilder builder;
  builder.Header().Character({.id = 7, .account = "acct"}).Ship(7, 50);
  return builder.Bytes();
}

struct BoxCase {
  const char* button;
  std::size_t boxWithTheClose;  // which box of the command is open when the close comes
};

TEST(WindowUnderX, ACloseWhileABoxIsOpenClosesTheWindowAfterTheLastBox) {
  const BoxCase cases[] = {
      {"cmdParseFull", 0},  // the notice before the parse
      {"cmdParseFull", 1},  // "Done!"
      {"cmdFilterDB", 0},   // the first progress box
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(std::string(c.button) + ", box " + std::to_string(c.boxWithTheClose));
    WindowHarness w;
    w.Choose(w.Database("small.sds", SmallCampaign()));
    std::size_t shown = 0;
    bool keptOpenByTheBox = false;
    // Each box is a real modal dialog over the window, open until the window has had the
    // chance to drop the close.
    w.boxes->onShow = [&](const RecordedBox&) {
      QDialog box(w.window.get());
      box.setWindowModality(Qt::ApplicationModal);
      if (shown++ == c.boxWithTheClose) {
        QTimer::singleShot(50, &box, [&] { AskToCloseThroughX(*w.window); });
        QTimer::singleShot(400, &box, [&] {
          keptOpenByTheBox = w.window->isVisible();
          box.accept();
        });
      } else {
        QTimer::singleShot(20, &box, &QDialog::accept);
      }
      box.exec();
    };
    w.Click(c.button);
    EXPECT_GT(shown, c.boxWithTheClose);
    EXPECT_TRUE(keptOpenByTheBox) << "the window closed under its own box";
    EXPECT_FALSE(w.window->isVisible()) << "the close asked for was lost";
  }
}

}  // namespace
}  // namespace qel::test
