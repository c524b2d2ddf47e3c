// The window as the passes' surface: bytes kept exactly, and yields and repaints that cost the
// pass little however often the pass calls them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTimer>

#include "pass_watch.h"
#include "test_databases.h"
#include "window_harness.h"

namespace qel::test {
namespace {

TEST(MainWindowSurface, PanesAndCaptionsKeepTheirBytesAndShowThemDecoded) {
  WindowHarness w;
  const std::string bytes = "Line 1\r\nNo-break\xA0space \x80\r\n";
  w.window->Surface().SetPaneText(Pane::txtMapInfo, bytes);
  EXPECT_EQ(w.window->Surface().PaneText(Pane::txtMapInfo), bytes);
  EXPECT_EQ(w.PaneShown("txtMapInfo"), QString::fromUtf8("Line 1\nNo-break\u00A0space €\n"));
  w.window->Surface().SetLabelCaption(Label::lblShiptCnt, "3 of 9");
  EXPECT_EQ(w.CaptionShown("lblShiptCnt"), "3 of 9");
  EXPECT_EQ(w.window->Surface().MessageCheckValue(), 0);
  w.Find<QCheckBox>("chkMessage").setChecked(true);
  EXPECT_EQ(w.window->Surface().MessageCheckValue(), 1);
}

// Counts the paints of one widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST(MainWindowSurface, ShipPruningRepaintsItsLabelsAtMostOnceAFrameAndShowsTheEnd) {
  WindowHarness w;
  constexpr int kShips = 20000;
  sds::DatabaseBuilder builder;
  builder.Header().Character({.id = 1, .account = "a"});
  for (int i = 0; i < kShips; ++i) builder.Ship(i % 2 ? 1 : 2, 50);
  w.Choose(w.Database("c.sds", builder.Bytes()));
  w.Find<QCheckBox>("chkMessage").setChecked(true);
  PaintCounter paints(w.Find<QLabel>("lblShiptCnt"));
  QElapsedTimer clock;
  clock.start();
  w.Click("cmdFilterDB");
  const qint64 elapsedMs = clock.elapsed();
  QApplication::processEvents();
  // One paint per frame that passed, the paint at the end, and a spare for rounding.
  EXPECT_LE(paints.paints, elapsedMs / 15 + 3) << "over " << elapsedMs << " ms";
  EXPECT_GE(paints.paints, 1);
  EXPECT_EQ(w.CaptionShown("lblShiptCnt"), "20000 of 20000");
  EXPECT_EQ(w.CaptionShown("lblObjectCount"), "10000");
}

TEST(MainWindowSurface, APassLetsTheWindowProcessEventsWhileItRuns) {
  WindowHarness w;
  constexpr int kCharacters = 3000;
  sds::DatabaseBuilder builder;
  builder.Header();
  for (int i = 1; i <= kCharacters; ++i)
    builder.Character({.id = static_cast<std::uint32_t>(i), .account = "a" + std::to_string(i)});
  w.Choose(w.Database("c.sds", builder.Bytes()));
  // A zero-interval timer fires once each time the window processes its events.
  int rounds = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++rounds; });
  ticker.start(0);
  // The pass runs on its own thread: held at its start, the window goes on meanwhile.
  PassWatch watch(*w.window);
  watch.HoldEachPhase(3);
  w.Trigger("mnuActionParseFull");
  ticker.stop();
  EXPECT_GE(rounds, 3);
}

}  // namespace
}  // namespace qel::test
