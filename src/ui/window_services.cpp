// The real services behind the windows.
#include "window_services.h"

#include <QApplication>
#include <QDialog>

namespace qel {

// Works on a copy, so the set it is called on stays as it was. Members already set are kept and
// shared with the copy, and outputFolder passes through, having a default of its own.
WindowServices WindowServices::Completed() const {
  WindowServices s = *this;
  if (!s.messageBoxes) s.messageBoxes = std::make_shared<QtMessageBoxes>();
  if (!s.fileDialogs) s.fileDialogs = std::make_shared<QtFileDialogRunner>();
  if (!s.runModal) s.runModal = [](QDialog& dialog) { dialog.exec(); };
  if (!s.registry) s.registry = CreateSystemRegistry();
  if (!s.launcher) s.launcher = std::make_shared<QtProgramLauncher>();
  if (!s.quit) s.quit = [](int code) { QApplication::exit(code); };
  if (!s.fileSystem) s.fileSystem = std::make_shared<OutputFileSystem>();
  return s;
}

}  // namespace qel
