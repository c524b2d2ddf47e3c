// Times passes run from the main window as its buttons run them: Filter DB with the progress
// boxes suppressed by the check box (as qeldb --quiet does), Parse Full, or Preview Filter (its
// dialog closed once painted); every box answered at once. A run ends with the pass's last
// paint. The program owns the clipboard throughout, so bench/answer_probe can time its answers
// from outside.
//   window_pass_timing DATABASE OUTPUT_FOLDER [RUNS] [filter|full|preview]
// prints one line per run, in ms.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <cstdio>
#include <functional>
#include <string>

#include "app_version.h"
#include "frm_main.h"

namespace {

class AnsweredBoxes : public qel::IMessageBoxes {
 public:
  void Show(QWidget*, const QString&, const QString&, qel::MessageIcon) override {}
};

class OneFile : public qel::IFileDialogRunner {
 public:
  explicit OneFile(QString file) : file_(std::move(file)) {}
  std::optional<qel::FileDialogChoice> Run(QWidget*, const qel::FileDialogRequest&) override {
    return file_;
  }

 private:
  QString file_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(qel::kAppTitle);
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: window_pass_timing DATABASE OUTPUT_FOLDER [RUNS] [filter|full|preview]\n");
    return 2;
  }
  const int runs = argc > 3 ? std::stoi(argv[3]) : 5;
  const std::string mode = argc > 4 ? argv[4] : "filter";
  qel::CQELGlobal global;
  qel::WindowServices services;
  services.messageBoxes = std::make_shared<AnsweredBoxes>();
  services.fileDialogs = std::make_shared<OneFile>(QString::fromLocal8Bit(argv[1]));
  services.outputFolder = argv[2];
  // The preview's dialog is shown and painted once, then closed without running the pass.
  services.runModal = [](QDialog& dialog) {
    dialog.show();
    QApplication::processEvents();
  };
  qel::frmMain window(global, services);
  window.show();
  QApplication::processEvents();
  window.findChild<QPushButton*>(QStringLiteral("cmdOpenInputFile"))->click();
  window.findChild<QCheckBox*>(QStringLiteral("chkMessage"))->setChecked(true);
  const std::function<void()> command = [&]() -> std::function<void()> {
    if (mode == "preview")
      return
          [&] { window.findChild<QAction*>(QStringLiteral("mnuActionPreviewFilter"))->trigger(); };
    auto* button = window.findChild<QPushButton*>(mode == "full" ? QStringLiteral("cmdParseFull")
                                                                 : QStringLiteral("cmdFilterDB"));
    return [button] { button->click(); };
  }();
  // Owning the clipboard lets another process (bench/answer_probe) time the window's answers;
  // the first pass starts once it has had time to begin asking.
  QApplication::clipboard()->setText(QStringLiteral("window_pass_timing"));
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 300) {
    QApplication::processEvents();
    QThread::msleep(5);
  }
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer clock;
    clock.start();
    command();
    QApplication::processEvents();  // the end-of-pass paint belongs to the pass
    std::printf("%.1f\n", static_cast<double>(clock.nsecsElapsed()) / 1e6);
    std::fflush(stdout);
  }
  return 0;
}
