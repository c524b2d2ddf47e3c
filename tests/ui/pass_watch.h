// Watches a window while a pass runs on its own thread: every turn of the window's event loop,
// by the phase its progress bar shows, and a way to hold the pass until the window has turned.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "frm_main.h"

namespace qel::test {

class PassWatch {
 public:
  explicit PassWatch(frmMain& window) : window_(window) {
    QObject::connect(&ticker_, &QTimer::timeout, [this] { Turn(); });
    ticker_.start(0);
  }

  // On the window's thread, at each turn, with the phase shown ("" while no bar shows).
  std::function<void(const std::string& phase)> onTurn;

  std::map<std::string, int> TurnsByPhase() {
    const std::lock_guard lock(mutex_);
    return turns_;
  }
  // Runs change on the window's thread under the watch's lock, so a held pass may read it.
  void Locked(const std::function<void()>& change) {
    const std::lock_guard lock(mutex_);
    change();
  }
  // On the pass's thread: waits until done() holds (checked under the lock at every turn).
  void HoldUntil(const std::function<bool()>& done) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::seconds(30), done))
      ADD_FAILURE() << "the window did not turn while the pass was held";
  }
  // On the pass's thread: waits until the window has turned that many times more.
  void HoldForTurns(int turns) {
    int until = 0;
    Locked([&] { until = total_ + turns; });
    HoldUntil([&] { return total_ >= until; });
  }
  // On the pass's thread: waits until the window has turned `turns` times showing phase.
  void HoldUntilShown(const std::string& phase, int turns) {
    HoldUntil([&] { return turns_[phase] >= turns; });
  }
  // Holds the pass in each phase it tells until the window has turned there that often.
  void HoldEachPhase(int turns) {
    window_.SetPassProbe([this, turns](const PassStep& step) {
      if (held_.insert(step.phase).second) HoldUntilShown(step.phase, turns);
    });
  }

 private:
  void Turn() {
    const auto* bar = window_.findChild<QWidget*>(QStringLiteral("staProgress"));
    const std::string phase =
        bar && bar->isVisible()
            ? window_.findChild<QLabel*>(QStringLiteral("staProgressPhase"))->text().toStdString()
            : std::string();
    {
      const std::lock_guard lock(mutex_);
      ++turns_[phase];
      ++total_;
    }
    changed_.notify_all();
    if (onTurn) onTurn(phase);
  }

  frmMain& window_;
  QTimer ticker_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, int> turns_;
  int total_ = 0;
  std::set<std::string> held_;  // the pass's thread only
};

}  // namespace qel::test
