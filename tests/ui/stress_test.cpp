// The window under stress: every command clicked, dialogs asked for and the window closed, again
// and again, while a pass over a large database runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "campaign_generator.h"
#include "design_texts.h"
#include "pass_watch.h"
#include "window_harness.h"

namespace qel::test {
namespace {

TEST(WindowUnderStress, CommandsAndClosesDuringAPassStartNothingAndTheCloseWaits) {
  sds::GeneratorOptions options;
  options.sizeMb = 8;
  const std::string database = sds::GenerateCampaign(options).bytes;
  const QString closing = QString::fromStdString(kClosingMessage);
  for (const std::string command : {"cmdFilterDB", "cmdParseFull"}) {
    SCOPED_TRACE(command);
    WindowHarness w;
    w.Choose(w.Database("big.sds", database));
    const std::size_t dialogsBefore = w.dialogs->requests.size();
    int rounds = 0;
    bool visibleThroughout = true;
    bool passing = false;
    QTimer hammer;
    hammer.setInterval(0);
    QObject::connect(&hammer, &QTimer::timeout, [&] {
      if (!passing) return;
      ++rounds;
      visibleThroughout = visibleThroughout && w.window->isVisible();
      for (const char* name : kCommandNames) {
        if (auto* button = w.window->findChild<QPushButton*>(QString::fromLatin1(name)))
          QTest::mouseClick(button, Qt::LeftButton);
        else if (auto* action = w.window->findChild<QAction*>(QString::fromLatin1(name)))
          action->trigger();
      }
      w.window->close();
    });
    // The pass is held in each of its phases until the window has turned 25 times there.
    PassWatch watch(*w.window);
    watch.HoldEachPhase(25);
    w.boxes->onShow = [&](const RecordedBox&) {
      visibleThroughout = visibleThroughout && w.window->isVisible();
    };
    hammer.start();
    passing = true;
    w.Click(command.c_str());
    passing = false;
    hammer.stop();

    EXPECT_GE(rounds, 25) << "the window must have taken input all through the pass";
    EXPECT_TRUE(visibleThroughout);
    EXPECT_FALSE(w.window->isVisible()) << "the close asked for during the pass comes after it";
    EXPECT_EQ(w.dialogs->requests.size(), dialogsBefore) << "no dialog opened during the pass";
    // One pass and no other: its own boxes, each once.
    std::vector<QString> shown = w.BoxTexts();
    if (command == "cmdFilterDB") {
      ASSERT_EQ(shown.size(), 4u);
      EXPECT_TRUE(shown[0].startsWith(QLatin1String("Starting Clean")));
      EXPECT_EQ(shown[3], closing);
      EXPECT_TRUE(std::filesystem::exists(w.outputFolder / "dbout.sds"));
    } else {
      ASSERT_EQ(shown.size(), 2u);
      EXPECT_TRUE(shown[0].startsWith(QLatin1String("This feature is very inaccurate")));
      EXPECT_EQ(shown[1], QStringLiteral("Done!"));
    }
  }
}

}  // namespace
}  // namespace qel::test
