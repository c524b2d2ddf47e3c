// Windows ending the session during a filter pass: the pass stops where it is safe before the
// window answers that the session ends, and the window then closes.
#include <gtest/gtest.h>
#include <windows.h>

#include <QTest>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "interrupt_helpers.h"
#include "interrupted_pass_fixture.h"
#include "output_file_system.h"
#include "window_harness.h"

namespace qel::test {
namespace {

const std::map<std::string, std::string> kOldSet = {{"dbout.sds", "old output"},
                                                    {"deleted_objects.sds", "old removed"},
                                                    {"deleted_objects.tsv", "old\ttable\n"}};

// Runs once, on the pass thread, at the moment the test is about: after the pass has made its
// first temporary, or as the swap puts the first new output in place.
class PassMomentHook : public OutputFileSystem {
 public:
  enum Moment { kFirstTemporary, kSwap };
  explicit PassMomentHook(Moment moment) : moment_(moment) {}
  std::function<void()> onMoment;

  int CreateTempIn(int folder, std::string& nameTemplate, int& handle) override {
    const int status = OutputFileSystem::CreateTempIn(folder, nameTemplate, handle);
    if (status == 0 && moment_ == kFirstTemporary) Fire();
    return status;
  }
  int RenameIn(int folder, const std::string& from, const std::string& to) override {
    const int status = OutputFileSystem::RenameIn(folder, from, to);
    if (status == 0 && moment_ == kSwap && kOldSet.contains(to)) Fire();
    return status;
  }

 private:
  void Fire() {
    if (onMoment && !fired_.exchange(true)) onMoment();
  }
  Moment moment_;
  std::atomic<bool> fired_{false};
};

std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : Entries(folder)) {
    std::ifstream in(folder / name, std::ios::binary);
    files[name].assign(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

struct MomentCase {
  const char* name;
  PassMomentHook::Moment moment;
  bool oldSetKept;  // else the new set is completed
};

TEST(SessionEnd, EndingTheSessionDuringAFilterPassStopsItSafelyAndClosesTheWindow) {
  const MomentCase cases[] = {
      {"while writing the outputs", PassMomentHook::kFirstTemporary, true},
      {"during the swap", PassMomentHook::kSwap, false},
  };
  for (const MomentCase& c : cases) {
    SCOPED_TRACE(c.name);
    const NotedInterrupts noted;
    auto fileSystem = std::make_shared<PassMomentHook>(c.moment);
    WindowHarness w(false, fileSystem);
    for (const auto& [name, bytes] : kOldSet) w.Database("out/" + name, bytes);
    w.Choose(w.Database("campaign.sds", ThreeShipCampaign()));
    const HWND window = reinterpret_cast<HWND>(w.window->winId());

    // Windows sends both messages from a thread of its own and waits for each answer.
    LRESULT queryAnswer = 0;
    std::map<std::string, std::string> whenEndAnswered;
    std::thread session;
    fileSystem->onMoment = [&] {
      session = std::thread([&] {
        queryAnswer = SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        whenEndAnswered = Contents(w.outputFolder);
      });
      // The pass goes on only once the window has noted the end, which it then must obey.
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (PendingInterrupt() == 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    w.Click("cmdFilterDB");
    for (int i = 0; i < 100 && w.quitCodes.empty(); ++i) QTest::qWait(20);
    if (session.joinable()) session.join();

    EXPECT_EQ(queryAnswer, TRUE) << "the window refused to let the session end";
    const std::map<std::string, std::string> left = Contents(w.outputFolder);
    EXPECT_EQ(whenEndAnswered, left)
        << "the end of the session was answered before the pass had cleaned up";
    if (c.oldSetKept) {
      EXPECT_EQ(left, kOldSet) << "the old outputs were not kept, or a temporary was left";
    } else {
      std::vector<std::string> names;
      for (const auto& [name, bytes] : left) {
        names.push_back(name);
        const auto old = kOldSet.find(name);
        if (old != kOldSet.end()) {
          EXPECT_NE(bytes, old->second) << name << " is still the old one";
        }
      }
      EXPECT_EQ(names, (std::vector<std::string>{"dbout.sds", "deleted_objects.sds",
                                                 "deleted_objects.tsv"}))
          << "the new set is not complete, or a temporary was left";
    }
    EXPECT_EQ(w.quitCodes, std::vector<int>{128 + 1}) << "the window did not quit as on SIGHUP";
    EXPECT_FALSE(w.window->isVisible());
  }
}

TEST(SessionEnd, EndingTheSessionWhileIdleClosesTheWindow) {
  const NotedInterrupts noted;
  WindowHarness w;
  const HWND window = reinterpret_cast<HWND>(w.window->winId());
  LRESULT queryAnswer = 0;
  std::atomic<bool> answered{false};
  std::thread session([&] {
    queryAnswer = SendMessageW(window, WM_QUERYENDSESSION, 0, 0);
    SendMessageW(window, WM_ENDSESSION, TRUE, 0);
    answered = true;
  });
  for (int i = 0; i < 100 && (w.quitCodes.empty() || !answered); ++i) QTest::qWait(20);
  session.join();
  EXPECT_EQ(queryAnswer, TRUE);
  EXPECT_EQ(w.quitCodes, std::vector<int>{128 + 1});
  EXPECT_FALSE(w.window->isVisible());
}

}  // namespace
}  // namespace qel::test
