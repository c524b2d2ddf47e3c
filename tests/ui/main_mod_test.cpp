// Start-up: the application state, the main window, and the one box of a failed start.
#include "main_mod.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <new>

#include "failure_report.h"
#include "frm_main.h"
#include "ui_fakes.h"

namespace qel::test {
namespace {

// Starts the program through MainMod with recorded message boxes and checks both outcomes: a
// visible, centred window with its application state, or one error box with state and window gone
// again. The failing cases pass in a window factory that throws, so each failure comes after the
// state has been built. This helper scans Qt's top-level widgets instead of asking MainMod, so it
// also finds a window that MainMod no longer points to.
bool AnyMainWindowShown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<frmMain*>(w) && w->isVisible()) return true;
  return false;
}

TEST(Startup, ANormalStartShowsTheWindowCentredWithNoInputFile) {
  auto boxes = std::make_shared<RecordingBoxes>();
  MainMod mainMod(boxes);
  ASSERT_TRUE(mainMod.Main());
  ASSERT_NE(mainMod.QELGlobal(), nullptr);
  EXPECT_EQ(mainMod.QELGlobal()->InputFileName(), "");
  frmMain* window = mainMod.MainWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  // The available geometry leaves out areas such as a taskbar, so this centre can differ from that
  // of the full screen. The Manhattan length adds both axes: 3 pixels off in each direction just
  // passes.
  const QPoint screenCentre = window->screen()->availableGeometry().center();
  // Within the width of a window frame, which is not known before the window is shown.
  EXPECT_LE((window->frameGeometry().center() - screenCentre).manhattanLength(), 6);
  EXPECT_TRUE(boxes->boxes.empty());
}

TEST(Startup, AFailureWhileTheWindowLoadsShowsOneBoxAndNoWindow) {
  struct Case {
    const char* what;
    std::function<void()> fail;
    RecordedBox box;
  } const cases[] = {
      {"memory exhausted",
       [] { throw std::bad_alloc(); },
       {"Error:  7 - Out of memory", "QELV7DBParserError", MessageIcon::Error}},
      {"a failure in the program's own code",
       [] { throw std::runtime_error("no screen"); },
       {"Error:  51 - no screen", "QELV7DBParserError", MessageIcon::Error}},
      // A negative number is written with its sign and no blank.
      {"a component's failure with its own number",
       [] { throw StartupError(-2147024894, "Loader", "The file was not found"); },
       {"Error: -2147024894 - The file was not found", "LoaderError", MessageIcon::Error}},
      {"failure number 0",
       [] { throw StartupError(0, "QELV7DBParser", "none"); },
       {"Error:  0 - none", "QELV7DBParserError", MessageIcon::Error}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto boxes = std::make_shared<RecordingBoxes>();
    bool stateExisted = false;
    // The factory is handed the finished state, so being called at all shows that the state came
    // first. The return only satisfies the declared type, as each case throws before it.
    MainMod mainMod(boxes, [&](CQELGlobal&) -> std::unique_ptr<frmMain> {
      stateExisted = true;
      c.fail();
      return nullptr;
    });
    EXPECT_FALSE(mainMod.Main());
    EXPECT_TRUE(stateExisted);
    // Comparing the whole list checks the number of boxes as well as text, title and icon.
    EXPECT_EQ(boxes->boxes, std::vector<RecordedBox>{c.box});
    EXPECT_EQ(mainMod.QELGlobal(), nullptr);
    EXPECT_EQ(mainMod.MainWindow(), nullptr);
    EXPECT_FALSE(AnyMainWindowShown());
  }
}

}  // namespace
}  // namespace qel::test
