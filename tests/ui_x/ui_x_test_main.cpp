// The main of the window tests that need a real X server: the xcb platform, whatever the
// environment says.
#include <gtest/gtest.h>

#include <QApplication>

#include "app_version.h"
#include "report_pane_accessible.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  QApplication::setApplicationName(qel::kAppTitle);
  qel::ReportPaneAccessible::Install();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
