// The UI tests' main: an offscreen application, so no display is needed and discovery at build
// time (which runs this binary without ctest's environment) works too.
#include <gtest/gtest.h>

#include <QApplication>

#include "app_version.h"
#include "report_pane_accessible.h"

int main(int argc, char** argv) {
  // An explicit choice (e.g. xcb under Xvfb) is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(qel::kAppTitle);
  qel::ReportPaneAccessible::Install();
  QApplication::setApplicationVersion(qel::kVersionText);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
