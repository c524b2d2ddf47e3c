// A close the window manager asks for while a pass's box is open: Qt drops a close aimed at a
// window a modal box blocks, yet the window must close once the pass and its boxes are done.
// Needs a real window system (the request travels through it): X, or Windows' own messages.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include "ask_to_close.h"
#include "database_builder.h"
#include "window_harness.h"

namespace qel::test {
namespace {

std::string SmallCampaign() {
  sds::DatabaseBuilder builder;
  builder.Header().Character({.id = 7, .account = "acct"}).Ship(7, 50);
  return builder.Bytes();
}

struct BoxCase {
  const char* button;
  std::size_t boxWithTheClose;  // which box of the command is open when the close comes
};

TEST(RealWindow, ACloseWhileABoxIsOpenClosesTheWindowAfterTheLastBox) {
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
        QTimer::singleShot(50, &box, [&] { AskToClose(*w.window); });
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
