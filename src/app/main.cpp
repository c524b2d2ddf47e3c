// The program's entry point: the application, then MainMod, then the window's event loop.
#include <QApplication>

#include "app_icon.h"
#include "app_version.h"
#include "interrupts.h"
#include "main_mod.h"
#include "report_pane_accessible.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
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
  if (!mainMod.Main()) return 1;
  // The program lives as long as its main window.
  return QApplication::exec();
}
