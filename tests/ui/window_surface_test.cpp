// The surface between a pass's thread and the window's, with no window: a worker thread writes
// to it as a pass does, a plain consumer drains it on a timer and "paints" what it is handed.
// Nothing may reach the consumer from the worker's thread, what the worker told before a box
// shows before the box, and the last of everything shows once the pass has ended.
#include "window_surface.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qel::test {
namespace {

// Paints by writing down what it was handed, in order, and counts every call that came from
// another thread than its own.
class PaintingConsumer : public QObject, public SurfaceView {
 public:
  void ShowPane(Pane pane, LineIndexedText text) override {
    Paint("pane " + std::to_string(static_cast<int>(pane)) + " " + text.Text().toStdString());
  }
  void ShowCaption(Label label, const QString& caption) override {
    Paint("caption " + std::to_string(static_cast<int>(label)) + " " + caption.toStdString());
    if (label != Label::lblObjectCount) return;
    objectCounts.push_back(caption.toInt());
    ++objectCountPaints;
  }
  void ShowStep(const PassStep& step) override {
    Paint("step " + step.phase + " " + std::to_string(step.done));
  }
  void ShowBox(const QString& text, MessageIcon, const QString&) override {
    Paint("box " + text.toStdString());
  }
  void ShowStatusNote(const QString& text) override { Paint("note " + text.toStdString()); }
  bool MessageChecked() const override {
    if (QThread::currentThread() != thread()) ++offThreadCalls;
    return true;
  }

  std::vector<std::string> painted;
  std::vector<int> objectCounts;  // every caption of lblObjectCount painted, in order
  std::atomic<int> objectCountPaints{0};
  mutable std::atomic<int> offThreadCalls{0};

 private:
  void Paint(std::string what) {
    if (QThread::currentThread() != thread()) ++offThreadCalls;
    painted.push_back(std::move(what));
  }
};

// Runs work on a worker thread as the window runs a pass: the consumer drains the surface once a
// millisecond meanwhile and everything once the worker has ended.
void RunPass(WindowSurface& surface, const std::function<void()>& work) {
  QThread* worker = QThread::create([&] {
    work();
    surface.PrepareDirtyPanes();
  });
  QEventLoop loop;
  QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
  QTimer frame;
  QObject::connect(&frame, &QTimer::timeout, &surface, &WindowSurface::TakeFeed);
  surface.BeginPass();
  frame.start(1);
  worker->start();
  loop.exec();
  worker->wait();
  delete worker;
  frame.stop();
  surface.Flush(true);
  surface.EndPass();
}

// Where what is in painted, or -1.
std::ptrdiff_t At(const std::vector<std::string>& painted, const std::string& what) {
  for (std::size_t i = 0; i < painted.size(); ++i)
    if (painted[i] == what) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

TEST(WindowSurfaceThreads, TheConsumerIsCalledOnItsOwnThreadOnlyAndSeesEverythingInOrder) {
  PaintingConsumer consumer;
  WindowSurface surface(consumer);
  constexpr int kCaptions = 20000;
  int checked = -1;
  RunPass(surface, [&] {
    // In rounds, each waiting for a paint, so that the consumer drains while captions come.
    for (int i = 1; i <= kCaptions; ++i) {
      surface.SetLabelCaption(Label::lblObjectCount, std::to_string(i));
      if (i % 1000 != 0) continue;
      surface.Progress("Reading", i, kCaptions);
      const int painted = consumer.objectCountPaints;
      for (int wait = 0; wait < 5000 && consumer.objectCountPaints == painted; ++wait)
        QThread::msleep(1);
    }
    surface.SetLabelCaption(Label::lblCharcnt, "before the box");
    surface.SetPaneText(Pane::txtMapInfo, "map\r\n");
    surface.StatusNote("a note");
    surface.ShowMessage("the box", MessageIcon::None, {});
    checked = surface.MessageCheckValue();
    surface.ProgressDone();
    surface.SetPaneText(Pane::txtStatistics, "after the box");
    surface.SetLabelCaption(Label::lblCharcnt, "last");
  });

  EXPECT_EQ(consumer.offThreadCalls, 0) << "calls reached the consumer from the worker";
  EXPECT_EQ(checked, 1) << "the check box as the consumer holds it";
  ASSERT_GE(consumer.objectCounts.size(), 2u)
      << "the consumer did not drain while the worker wrote";
  EXPECT_TRUE(std::is_sorted(consumer.objectCounts.begin(), consumer.objectCounts.end()) &&
              std::adjacent_find(consumer.objectCounts.begin(), consumer.objectCounts.end()) ==
                  consumer.objectCounts.end())
      << "a caption painted over a newer one, or twice";
  EXPECT_EQ(consumer.objectCounts.back(), kCaptions) << "the last caption did not arrive";

  const auto& painted = consumer.painted;
  const std::ptrdiff_t box = At(painted, "box the box");
  ASSERT_GE(box, 0) << ::testing::PrintToString(painted);
  for (const std::string before :
       {"caption 2 before the box", "pane 1 map\n", "step Reading 20000", "note a note"})
    EXPECT_TRUE(At(painted, before) >= 0 && At(painted, before) < box)
        << "\"" << before << "\" not painted before the box: " << ::testing::PrintToString(painted);
  for (const std::string after : {"step  0", "pane 3 after the box", "caption 2 last"})
    EXPECT_GT(At(painted, after), box)
        << "\"" << after << "\" not painted after the box: " << ::testing::PrintToString(painted);
  EXPECT_EQ(surface.PaneText(Pane::txtMapInfo), "map\r\n") << "the bytes as the worker gave them";
}

TEST(WindowSurfaceThreads, OutsideAPassWhatTheConsumersThreadSetsIsPaintedAtOnce) {
  PaintingConsumer consumer;
  WindowSurface surface(consumer);
  surface.SetPaneText(Pane::txtPlayerInfo, "a\r\nb\rc");
  surface.SetLabelCaption(Label::lblShipCnt, "7");
  surface.StatusNote("noted");
  EXPECT_EQ(consumer.painted,
            (std::vector<std::string>{"pane 2 a\nb\nc", "caption 3 7", "note noted"}));
}

}  // namespace
}  // namespace qel::test
