// Programs started with QProcess.
#include "program_launcher.h"

#include <QFileInfo>
#include <QProcess>

namespace qel {

// Paths come in as UTF-8. A directory does not count as a file, and a started program runs on
// detached.
bool QtProgramLauncher::FileExists(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).isFile();
}

bool QtProgramLauncher::Start(const std::string& path) {
  return QProcess::startDetached(QString::fromStdString(path), {});
}

}  // namespace qel
