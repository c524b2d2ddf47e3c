// Writes the program's icon set, OUTDIR/hicolor/NxN/apps/qelv7dbparser.png for every size the
// window's icon holds, from the About box's picture: run by the build, never installed.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "app_icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qel_icon_files OUTDIR\n");
    return 2;
  }
  // Drawing needs no screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QDir out(QString::fromLocal8Bit(argv[1]));
  for (const int size : qel::kIconSizes) {
    const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
    const QString file = out.filePath(folder + QStringLiteral("/qelv7dbparser.png"));
    if (!out.mkpath(folder) || !qel::AppIconImage(size).save(file, "PNG")) {
      std::fprintf(stderr, "qel_icon_files: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
