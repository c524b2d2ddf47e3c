// The main of the window tests that need a real window system: the xcb platform (Windows' own
// on Windows), whatever the environment says.
#include <gtest/gtest.h>

#include <QApplication>

#include "app_version.h"
#include "report_pane_accessible.h"

int main(int argc, char** argv) {
#ifdef _WIN32
  qputenv("QT_QPA_PLATFORM", "windows");
#else
  qputenv("QT_QPA_PLATFORM", "xcb");
#endif
  QApplication app(argc, argv);
  QApplication::setApplicationName(qel::kAppTitle);
  qel::ReportPaneAccessible::Install();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
