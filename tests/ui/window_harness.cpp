// The test window and its drivers.
#include "window_harness.h"

#include <QDialog>
#include <QTest>

namespace qel::test {

// Builds a shown window around the recorded services, then drives it through its real controls.
// The service objects are shared with the window, so what a test queues or reads in the harness is
// what the window uses. The callbacks look up onModal when a dialog runs, so a test may set it
// after construction.
WindowHarness::WindowHarness(bool active, std::shared_ptr<OutputFileSystem> fileSystem)
    : outputFolder(dir.Path() / "out") {
  std::filesystem::create_directory(outputFolder);
  WindowServices services;
  services.messageBoxes = boxes;
  services.fileDialogs = dialogs;
  services.registry = registry;
  services.launcher = launcher;
  services.fileSystem = std::move(fileSystem);
  services.outputFolder = outputFolder;
  services.quit = [this](int code) { quitCodes.push_back(code); };
  services.runModal = [this](QDialog& dialog) {
    if (onModal) onModal(dialog);
  };
  window = std::make_unique<frmMain>(global, services);
  window->CenterOnScreen();
  window->show();
  if (active) {
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) ADD_FAILURE() << "the window did not activate";
  } else if (!QTest::qWaitForWindowExposed(window.get())) {
    ADD_FAILURE() << "the window was not shown";
  }
}

// Members go in reverse order of declaration, so the window is destroyed first, while the global
// state and the callbacks' targets still exist.
WindowHarness::~WindowHarness() = default;

void WindowHarness::Choose(const std::filesystem::path& file) {
  // Queued before the click, because the dialog takes its answer while the click is being handled.
  dialogs->answers.push_back(QString::fromStdString(file.string()));
  Click("cmdOpenInputFile");
}

void WindowHarness::Export(const std::filesystem::path& file, int filter) {
  dialogs->answers.push_back({QString::fromStdString(file.string()), filter});
  Click("cmdOutputCSV");
}

QString WindowHarness::PaneShown(const char* pane) const {
  return Find<ReportPane>(pane).toPlainText();
}

std::string WindowHarness::EnabledCommands() const {
  std::string enabled;
  for (const char* name : kCommandNames) {
    const QString n = QString::fromLatin1(name);
    // The name's prefix decides the type searched for. Find throws when nothing matches, so a
    // missing control is not mistaken for a disabled one.
    const bool on = n.startsWith(QLatin1String("mnu")) ? Find<QAction>(name).isEnabled()
                                                       : Find<QPushButton>(name).isEnabled();
    if (on) enabled += std::string(name) + " ";
  }
  return enabled;
}

std::vector<QString> WindowHarness::BoxTexts() const {
  std::vector<QString> texts;
  for (const RecordedBox& box : boxes->boxes) texts.push_back(box.text);
  return texts;
}

}  // namespace qel::test
