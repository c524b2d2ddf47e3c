// The program's entry point: the application, then MainMod, then the window's event loop.
#include <QApplication>
#include <cstdio>

#include "app_icon.h"
#include "app_version.h"
#include "interrupts.h"
#include "main_mod.h"
#include "report_pane_accessible.h"
#include "start_arguments.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // One database file at most, taken once the window is shown; none starts it as designed.
  const qel::StartArguments start = qel::ReadStartArguments(QApplication::arguments());
  if (!start.problem.isEmpty()) {
    std::fprintf(stderr, "%s: %s\n", qel::kAppTitle, qUtf8Printable(start.problem));
    return 2;
  }
  // An interrupt stops a pass where it is safe (temporaries removed, old outputs kept), then the
  // window closes.
  qel::InstallInterruptHandlers();
  QApplication::setApplicationName(qel::kAppTitle);
  QApplication::setApplicationVersion(qel::kVersionText);
  // The window's icon, and the desktop entry a desktop matches the window to.
  QApplication::setWindowIcon(qel::AppIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral("qelv7dbparser"));
  // Screen readers read the report panes as they read a Qt text box.
  qel::ReportPaneAccessible::Install();
  qel::MainMod mainMod;
  if (!mainMod.Main(start.inputFile)) return 1;
  // The program lives as long as its main window.
  return QApplication::exec();
}
