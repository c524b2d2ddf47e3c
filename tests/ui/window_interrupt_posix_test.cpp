// The window and interrupts (SIGINT, SIGTERM, SIGHUP): a pass stops and cleans up, then the
// window closes and the program ends with 128 + the signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <QTest>
#include <cerrno>
#include <csignal>
#include <filesystem>

#include "interrupt_helpers.h"
#include "interrupted_pass_fixture.h"
#include "window_harness.h"

namespace qel::test {
namespace {

TEST(WindowInterrupt, AnInterruptDuringAFilterPassStopsItCleansUpAndQuits) {
  const NotedInterrupts noted;
  WindowHarness w;
  w.Choose(w.Database("campaign.sds", ThreeShipCampaign()));
  w.boxes->onShow = [&](const RecordedBox& box) {
    // The outputs are written next: the pass stops inside the writing.
    if (box.text.startsWith(QStringLiteral("Ship removal complete"))) std::raise(SIGTERM);
  };
  w.Click("cmdFilterDB");
  ASSERT_FALSE(w.boxes->boxes.empty());
  EXPECT_TRUE(w.boxes->boxes.back().text.startsWith(QStringLiteral("Ship removal complete")))
      << "no box after the interrupt, not even an error: " << w.boxes->boxes.back();
  EXPECT_EQ(Entries(w.outputFolder), std::vector<std::string>{}) << "a temporary was left";
  EXPECT_EQ(w.quitCodes, std::vector<int>{128 + SIGTERM});
  EXPECT_FALSE(w.window->isVisible());
}

TEST(WindowInterrupt, AnInterruptWhileIdleClosesTheWindow) {
  const NotedInterrupts noted;
  WindowHarness w;
  std::raise(SIGINT);
  for (int i = 0; i < 50 && w.quitCodes.empty(); ++i) QTest::qWait(20);
  EXPECT_EQ(w.quitCodes, std::vector<int>{128 + SIGINT});
  EXPECT_FALSE(w.window->isVisible());
}

}  // namespace
}  // namespace qel::test
