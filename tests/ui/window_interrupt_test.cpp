// What a pass mends beside its outputs (the leftovers of an interrupted pass) is told in an
// information box before its first message.
#include <gtest/gtest.h>

#include <filesystem>

#include "interrupt_helpers.h"
#include "interrupted_pass_fixture.h"
#include "window_harness.h"

namespace qel::test {
namespace {

// Raises real signals at a window, in the middle of a filter pass and while idle, and checks the
// exit code, the closed window and what is left in the output folder. A further test plants a
// leftover temporary and checks that its removal is reported ahead of the pass's own first box.
// The tests share a small built campaign and a sorted folder listing.
const QString kTitle = QStringLiteral("QELV7DBParser");

TEST(WindowInterrupt, WhatAPassMendsIsToldBeforeItsFirstMessage) {
  WindowHarness w;
  w.Choose(w.Database("campaign.sds", ThreeShipCampaign()));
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
  EXPECT_EQ(Entries(w.outputFolder),
            (std::vector<std::string>{"dbout.sds", "deleted_objects.sds", "deleted_objects.tsv"}));
}

}  // namespace
}  // namespace qel::test
