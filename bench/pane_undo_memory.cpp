// What a report pane holds through a whole-text edit of a long text: select all, cut, paste,
// undo, redo, as resident memory above what the program held before the text was made.
// Run offscreen: QT_QPA_PLATFORM=offscreen build/bench/pane_undo_memory [megabytes]
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <cstdio>
#include <fstream>
#include <string>

#include "report_pane.h"

namespace {

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const double megabytes = argc > 1 ? std::stod(argv[1]) : 32.0;
  const double base = ResidentMegabytes();
  const QString line = QStringLiteral("Player Name: Someone Else, Account 123456789\n");
  const auto lines = static_cast<qsizetype>(megabytes * 1024 * 1024 / (2.0 * double(line.size())));
  qel::ReportPane pane(line.repeated(lines));
  const double textMegabytes = double(pane.toPlainText().size()) * 2.0 / (1024.0 * 1024.0);
  std::printf("text: %.1f MB (%lld lines)\n", textMegabytes, static_cast<long long>(lines));
  auto report = [&](const char* step) {
    const double held = ResidentMegabytes() - base;
    std::printf("%-22s %7.1f MB  %4.2f x the text\n", step, held, held / textMegabytes);
  };
  report("set");
  pane.selectAll();
  pane.cut();
  report("select all, cut");
  pane.paste();
  report("paste");
  pane.undo();
  report("undo");
  pane.redo();
  report("redo");
  pane.undo();
  pane.undo();
  report("undo, undo");
  QGuiApplication::clipboard()->clear();
  report("clipboard cleared");
  return 0;
}
