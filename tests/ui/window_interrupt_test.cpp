// The window and interrupts (SIGINT, SIGTERM, SIGHUP): a pass stops and cleans up, then the
// window closes and the program ends with 128 + the signal; what a pass mends beside its
// outputs is told in an information box before its first message.
#include <gtest/gtest.h>
#include <signal.h>

#include <QTest>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>

#include "database_builder.h"
#include "interrupt_helpers.h"
#include "window_harness.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;

// Raises real signals at a window, in the middle of a filter pass and while idle, and checks the
// exit code, the closed window and what is left in the output folder. A further test plants a
// leftover temporary and checks that its removal is reported ahead of the pass's own first box.
// The tests share a small built campaign and a sorted folder listing.
const QString kTitle = QStringLiteral("QELV7DBParser");

// Characters 1 to 3 get one ship each; the news record gives the filter pass something to drop.
std::string SmallCampaign() {
  sds::DatabaseBuilder builder;
  builder.Header();
  for (std::uint32_t id = 1; id <= 3; ++id) builder.Character({.id = id}).Ship(id);
  builder.Record(sds::kNewsTag, "headline");
  return builder.Bytes();
}

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no set order, so the names are sorted to compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WindowInterrupt, AnInterruptDuringAFilterPassStopsItCleansUpAndQuits) {
  // Declared before the window, so it is destroyed after it and is in place for the window's whole
  // life.
  const NotedInterrupts noted;
  WindowHarness w;
  w.Choose(w.Database("campaign.sds", SmallCampaign()));
  w.boxes->onShow = [&](const RecordedBox& box) {
    // The outputs are written next: the pass stops inside the writing.
    if (box.text.startsWith(QStringLiteral("Ship removal complete"))) std::raise(SIGTERM);
  };
  // The click returns once the pass has ended, so the checks below need no waiting.
  w.Click("cmdFilterDB");
  ASSERT_FALSE(w.boxes->boxes.empty());
  EXPECT_TRUE(w.boxes->boxes.back().text.startsWith(QStringLiteral("Ship removal complete")))
      << "no box after the interrupt, not even an error: " << w.boxes->boxes.back();
  EXPECT_EQ(Entries(w.outputFolder), std::vector<std::string>{}) << "a temporary was left";
  // SIGTERM is 15, so the code is 143.
  EXPECT_EQ(w.quitCodes, std::vector<int>{128 + SIGTERM});
  EXPECT_FALSE(w.window->isVisible());
}

TEST(WindowInterrupt, AnInterruptWhileIdleClosesTheWindow) {
  const NotedInterrupts noted;
  WindowHarness w;
  std::raise(SIGINT);
  // Waits up to 50 times 20 ms, about a second, and stops as soon as a code arrives. qWait keeps
  // processing events, which an idle window needs in order to react.
  for (int i = 0; i < 50 && w.quitCodes.empty(); ++i) QTest::qWait(20);
  EXPECT_EQ(w.quitCodes, std::vector<int>{128 + SIGINT});
  EXPECT_FALSE(w.window->isVisible());
}

TEST(WindowInterrupt, WhatAPassMendsIsToldBeforeItsFirstMessage) {
  WindowHarness w;
  w.Choose(w.Database("campaign.sds", SmallCampaign()));
  // The content is five bytes long, the figure the box reports as freed. The process number in the
  // name is an unused one, so the file belongs to no running pass.
  w.dir.Write("out/.qeldb-" + std::to_string(UnusedProcessNumber()) + "-dbout.sds.abcdef", "12345");
  w.Click("cmdFilterDB");
  ASSERT_GE(w.boxes->boxes.size(), 2u);
  EXPECT_EQ(w.boxes->boxes[0],
            (RecordedBox{QString::fromStdString(w.outputFolder.string()) +
                             QStringLiteral(": removed 1 temporary file left by an interrupted "
                                            "pass (5 bytes freed)"),
                         kTitle, MessageIcon::Information}));
  EXPECT_EQ(w.boxes->boxes[1].text,
            QStringLiteral("Starting Clean.  Please wait for next message box..."));
  // The planted temporary is gone and the pass's three outputs are all that remains.
  EXPECT_EQ(Entries(w.outputFolder),
            (std::vector<std::string>{"dbout.sds", "deleted_objects.sds", "deleted_objects.tsv"}));
}

}  // namespace
}  // namespace qel::test
