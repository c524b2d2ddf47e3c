// The window while a pass runs on its own thread: it turns its event loop in every phase of
// both passes, a close asked for in any of them closes it once the pass and its boxes are done,
// and the value labels paint the captions the pass sets.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QTest>
#include <QWindow>
#include <array>
#include <atomic>

#include "campaign_generator.h"
#include "database_builder.h"
#include "folder_lock.h"
#include "pass_watch.h"
#include "window_harness.h"

namespace qel::test {
namespace {

// The campaign is generated on the first call and kept for the life of the process, so the tests
// and their loop rounds share one copy of the bytes.
const std::string& Campaign() {
  static const std::string bytes = [] {
    sds::GeneratorOptions options;
    options.sizeMb = 4;
    options.players = 8000;  // a player pane long enough to fill in pieces
    return sds::GenerateCampaign(options).bytes;
  }();
  return bytes;
}

// The close the window manager asks for (the close box, its menu), as the window's native
// window receives it.
void CloseFromOutside(frmMain& window) {
  // The event can live on the stack because sendEvent delivers it before returning and takes no
  // ownership. It goes to windowHandle(), which is null until the widget has a native window, so
  // the window must have been created by then.
  QCloseEvent close;
  QCoreApplication::sendEvent(window.windowHandle(), &close);
}

struct PassCommand {
  const char* button;
  std::vector<std::string> phases;  // those it holds for turns, in order
  std::size_t boxes;                // with message boxes suppressed
};
// The parse's "Showing" phase is left out because it is not held for a number of turns; the tests
// that look at it name it themselves.
const PassCommand kCommands[] = {
    {"cmdParseFull", {"Starting", "Reading"}, 2},
    {"cmdFilterDB", {"Starting", "Reading", "Pruning", "Writing"}, 1},
};

TEST(WindowWhileAPassRuns, EveryPhaseOfBothPassesTakesInput) {
  for (const PassCommand& command : kCommands) {
    SCOPED_TRACE(command.button);
    WindowHarness w;
    // The box counts in kCommands hold just with this checked, so it is set before the command
    // starts.
    w.Find<QCheckBox>("chkMessage").setChecked(true);
    w.Choose(w.Database("big.sds", Campaign()));
    PassWatch watch(*w.window);
    watch.HoldEachPhase(3);
    w.Click(command.button);
    const auto turns = watch.TurnsByPhase();
    for (const std::string& phase : command.phases) {
      const auto found = turns.find(phase);
      // A phase that never turned is missing from the map and counts as 0, so the check fails with
      // the phase's name instead of reading past the end.
      EXPECT_GE(found == turns.end() ? 0 : found->second, 3) << phase;
    }
    if (std::string(command.button) == "cmdParseFull") {
      EXPECT_GE(turns.count("Showing") ? turns.at("Showing") : 0, 1)
          << "the window turns while the panes are brought up to date";
    }
    EXPECT_EQ(w.boxes->boxes.size(), command.boxes);
    EXPECT_FALSE(w.Find<QWidget>("staProgress").isVisible()) << "the bar hides after the pass";
  }
}

TEST(WindowWhileAPassRuns, ThePreviewsDryRunTakesInputInEachPhase) {
  WindowHarness w;
  w.Choose(w.Database("big.sds", Campaign()));
  PassWatch watch(*w.window);
  watch.HoldEachPhase(3);
  bool previewed = false;
  w.onModal = [&](QDialog& dialog) { previewed = dialog.objectName() == "frmPreview"; };
  w.Trigger("mnuActionPreviewFilter");
  EXPECT_TRUE(previewed);
  const auto turns = watch.TurnsByPhase();
  for (const char* phase : {"Starting", "Reading"})
    EXPECT_GE(turns.count(phase) ? turns.at(phase) : 0, 3) << phase;
  EXPECT_EQ(w.boxes->boxes.size(), 0u) << "a dry run shows no box";
}

TEST(WindowWhileAPassRuns, TheExportTakesInputAndItsCommandsAreOffMeanwhile) {
  WindowHarness w;
  w.Choose(w.Database("big.sds", Campaign()));
  // The parse runs before the watch exists, so the turns and command states gathered below come
  // from the export alone.
  w.Trigger("mnuActionParseFull");
  PassWatch watch(*w.window);
  watch.HoldEachPhase(3);
  // The starting text differs from the expected "", so the test fails if no turn inside a phase
  // ever looked at the commands.
  std::string enabledMeanwhile = "(never looked)";
  watch.onTurn = [&](const std::string& phase) {
    // Turns outside a phase are skipped, as commands may be on there. Each look overwrites the one
    // before, so the last turn inside a phase is the one compared.
    if (!phase.empty()) enabledMeanwhile = w.EnabledCommands();
  };
  const auto exported = w.dir.Path() / "players.xls";
  w.Export(exported);
  EXPECT_GE(watch.TurnsByPhase()["Starting"], 3);
  EXPECT_EQ(enabledMeanwhile, "");
  EXPECT_TRUE(std::filesystem::exists(exported));
  EXPECT_EQ(w.CaptionShown("staStatusPanel1"), "Status: Output to XLS Complete");
}

TEST(WindowWhileAPassRuns, ACloseInAnyPhaseClosesTheWindowOnceThePassAndItsBoxesAreDone) {
  for (const PassCommand& command : kCommands) {
    std::vector<std::string> phases = command.phases;
    if (std::string(command.button) == "cmdParseFull") phases.push_back("Showing");
    for (const std::string& phase : phases) {
      SCOPED_TRACE(std::string(command.button) + " closed while " + phase);
      // A fresh window for each phase, since the round ends with it closed. That makes three
      // rounds for the parse and four for the filter.
      WindowHarness w;
      w.Find<QCheckBox>("chkMessage").setChecked(true);
      w.Choose(w.Database("big.sds", Campaign()));
      PassWatch watch(*w.window);
      watch.HoldEachPhase(2);
      bool sent = false;
      watch.onTurn = [&](const std::string& shown) {
        // One close per round, at the first turn that shows the wanted phase; later turns of that
        // phase pass through.
        if (sent || shown != phase) return;
        sent = true;
        CloseFromOutside(*w.window);
      };
      std::vector<bool> visibleAtBox;
      w.boxes->onShow = [&](const RecordedBox&) { visibleAtBox.push_back(w.window->isVisible()); };
      w.Click(command.button);
      EXPECT_TRUE(sent);
      // This checks number and visibility together: the parse must give {true, true}. A box lost
      // to the close would shorten the list, and a window closed too early would put a false in
      // it.
      EXPECT_EQ(visibleAtBox, std::vector<bool>(command.boxes, true));
      EXPECT_FALSE(w.window->isVisible());
    }
  }
}

TEST(WindowWhileAPassRuns, WaitingForTheOutputFolderTakesInputAndACloseThenIsKept) {
  WindowHarness w;
  w.Find<QCheckBox>("chkMessage").setChecked(true);
  const auto input = w.Database("big.sds", Campaign());
  w.Choose(input);
  OutputFileSystem fs;
  ProcessClock processes;
  const HeldFolder folder(fs, w.outputFolder.string());
  // Held by pointer so that the turn callback can let go of the lock in the middle of the pass.
  // The folder, clock and file system are declared before it and so outlive it.
  auto held = std::make_unique<FolderLock>(fs, processes, folder, input.string(), 0, nullptr);
  PassWatch watch(*w.window);
  int turnsWhileHeld = 0;
  // The pass takes the lock as it starts; it waits there until the test lets go.
  watch.onTurn = [&](const std::string& phase) {
    if (!held || phase != "Starting") return;
    // The close comes at turn 5 and the lock goes at turn 20, so the window keeps turning with the
    // close pending. After the reset held is null and the count stays at 20.
    if (++turnsWhileHeld == 5) CloseFromOutside(*w.window);
    if (turnsWhileHeld == 20) held.reset();
  };
  w.Click("cmdFilterDB");
  EXPECT_GE(turnsWhileHeld, 20);
  EXPECT_EQ(w.boxes->boxes.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(w.outputFolder / "dbout.sds"));
  EXPECT_FALSE(w.window->isVisible());
}

// Holds the pass at its first read-back check, file flush and folder flush until the window has
// turned there; a close is asked for at the first of them.
class HoldingFileSystem : public OutputFileSystem {
 public:
  enum Step { kCheck, kFileFlush, kFolderFlush, kSteps };
  // Not owned. While it is null the steps run without a hold; the test sets it once the watch
  // exists and before the click.
  PassWatch* watch = nullptr;
  // Atomic because the pass sets these flags on its own thread while the window's turn callback
  // reads holding.
  std::array<std::atomic<bool>, kSteps> held{};
  std::atomic<bool> holding{false};

  int ReadWholeIn(int folder, const std::string& name,
                  const std::function<void(std::string_view)>& sink) override {
    Hold(kCheck);
    return OutputFileSystem::ReadWholeIn(folder, name, sink);
  }
  int Sync(int handle) override {
    Hold(kFileFlush);
    return OutputFileSystem::Sync(handle);
  }
  int SyncFolderIn(int folder) override {
    Hold(kFolderFlush);
    return OutputFileSystem::SyncFolderIn(folder);
  }

 private:
  void Hold(Step step) {
    // exchange returns the old value, so just the first call of each step waits and later reads
    // and flushes go straight on. Without a watch the flag is not touched.
    if (!watch || held[step].exchange(true)) return;
    holding = true;
    watch->HoldForTurns(3);
    holding = false;
  }
};

TEST(WindowWhileAPassRuns, TheReadBackCheckAndTheFlushesTakeInputAndKeepAClose) {
  auto fs = std::make_shared<HoldingFileSystem>();
  WindowHarness w(false, fs);
  w.Find<QCheckBox>("chkMessage").setChecked(true);
  w.Choose(w.Database("big.sds", Campaign()));
  PassWatch watch(*w.window);
  bool sent = false;
  watch.onTurn = [&](const std::string&) {
    if (sent || !fs->holding) return;
    sent = true;
    CloseFromOutside(*w.window);
  };
  fs->watch = &watch;
  w.Click("cmdFilterDB");
  for (const auto& held : fs->held) EXPECT_TRUE(held);
  EXPECT_TRUE(sent);
  EXPECT_EQ(w.boxes->boxes.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(w.outputFolder / "dbout.sds"));
  EXPECT_FALSE(w.window->isVisible());
}

// Records the text of a label at each of its paints.
class PaintedCaptions : public QObject {
 public:
  PaintedCaptions(QLabel& label, PassWatch& watch) : label_(label), watch_(watch) {
    label.installEventFilter(this);
  }
  std::vector<std::string> captions;  // under the watch's lock

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // The filter sees the event before the label does, so the text read is the one about to be
    // painted. Returning false lets the paint go ahead.
    if (event->type() == QEvent::Paint)
      watch_.Locked([&] { captions.push_back(label_.text().toStdString()); });
    return false;
  }

 private:
  QLabel& label_;
  PassWatch& watch_;
};

TEST(WindowWhileAPassRuns, ShipPruningPaintsItsCountAsItGoesAndEndsOnTheLast) {
  constexpr int kShips = 20000;
  sds::DatabaseBuilder builder;
  builder.Header().Character({.id = 1, .account = "a"});
  // Odd i gives 1, the id of the only character, and even i gives 2, which no character has: 10000
  // ships of each.
  for (int i = 0; i < kShips; ++i) builder.Ship(i % 2 ? 1 : 2, 50);
  WindowHarness w;
  w.Find<QCheckBox>("chkMessage").setChecked(true);
  w.Choose(w.Database("c.sds", builder.Bytes()));
  PassWatch watch(*w.window);
  // It keeps references to the label and the watch, so it is declared after both and destroyed
  // before them.
  PaintedCaptions painted(w.Find<QLabel>("lblShiptCnt"), watch);
  const std::string ofN = " of " + std::to_string(kShips);
  // Held at these ships until the label has painted them.
  const std::vector<std::int64_t> holds = {1, kShips / 2, kShips - 1};
  w.window->SetPassProbe([&](const PassStep& step) {
    // Just steps 1, 10000 and 19999 of the pruning wait for their paint; other captions may be
    // replaced before the label paints them.
    if (step.phase != "Pruning" || std::find(holds.begin(), holds.end(), step.done) == holds.end())
      return;
    const std::string caption = std::to_string(step.done) + ofN;
    watch.HoldUntil([&] {
      return std::find(painted.captions.begin(), painted.captions.end(), caption) !=
             painted.captions.end();
    });
  });
  w.Click("cmdFilterDB");
  // Lets a paint still queued after the pass reach the filter before the captions are copied.
  QApplication::processEvents();
  std::vector<std::string> shown;
  watch.Locked([&] { shown = painted.captions; });
  ASSERT_FALSE(shown.empty());
  std::int64_t last = 0;
  for (const std::string& caption : shown) {
    if (caption == "N/A") continue;
    ASSERT_TRUE(caption.ends_with(ofN)) << caption;
    // stoll stops at the first character that is not part of the number, so "10000 of 20000" gives
    // 10000. "N/A" would make it throw, hence the skip above.
    const std::int64_t i = std::stoll(caption);
    // Equal counts are allowed, since a label may paint the same caption twice.
    EXPECT_GE(i, last) << "captions paint in ship order";
    last = i;
  }
  for (const std::int64_t i : holds)
    EXPECT_NE(std::find(shown.begin(), shown.end(), std::to_string(i) + ofN), shown.end()) << i;
  EXPECT_EQ(w.CaptionShown("lblShiptCnt").toStdString(), std::to_string(kShips) + ofN);
}

}  // namespace
}  // namespace qel::test
