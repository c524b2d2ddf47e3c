// Programs started with QProcess.
#include "program_launcher.h"

#include <QFileInfo>
#include <QProcess>

namespace qel {

bool QtProgramLauncher::FileExists(const std::string& path) {
  return QFileInfo(QString::fromLocal8Bit(path)).isFile();
}

bool QtProgramLauncher::Start(const std::string& path) {
  return QProcess::startDetached(QString::fromLocal8Bit(path), {});
}

}  // namespace qel
