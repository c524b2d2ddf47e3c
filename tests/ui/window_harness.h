// A main window loaded with recorded boxes and scripted dialogs, and ways to drive it.
#pragma once

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <memory>
#include <string>

#include "cqel_global.h"
#include "frm_main.h"
#include "report_pane.h"
#include "test_parser.h"
#include "ui_fakes.h"

namespace qel::test {

class WindowHarness {
 public:
  // The window is shown; with active, it is also made the active window (for keys). The
  // outputs go through fileSystem when one is given.
  explicit WindowHarness(bool active = false,
                         std::shared_ptr<OutputFileSystem> fileSystem = nullptr);
  ~WindowHarness();

  template <typename T>
  T& Find(const char* name) const {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found) throw std::runtime_error(std::string("no control named ") + name);
    return *found;
  }
  void Click(const char* button) { Find<QPushButton>(button).click(); }
  void Trigger(const char* action) { Find<QAction>(action).trigger(); }

  // A database file in the harness's folder.
  std::filesystem::path Database(const std::string& name, const std::string& bytes) const {
    return dir.Write(name, bytes);
  }
  // Chooses the file through the open dialog.
  void Choose(const std::filesystem::path& file);
  // Exports through the save dialog to the path given, chosen under the filter of that place.
  void Export(const std::filesystem::path& file, int filter = 0);

  // The pane's text as the widget holds it (no-break spaces stay).
  QString PaneShown(const char* pane) const;
  QString CaptionShown(const char* label) const { return Find<QLabel>(label).text(); }
  // Which commands (menu items and buttons) are enabled, as "name " for each, in a fixed order.
  std::string EnabledCommands() const;
  std::vector<QString> BoxTexts() const;

  TempDir dir;
  std::filesystem::path outputFolder;
  CQELGlobal global;
  std::shared_ptr<RecordingBoxes> boxes = std::make_shared<RecordingBoxes>();
  std::shared_ptr<ScriptedFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>();
  std::shared_ptr<FakeRegistry> registry = std::make_shared<FakeRegistry>();
  std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
  // The exit codes the window asked the program to end with.
  std::vector<int> quitCodes;
  // Runs for each modal dialog the window shows, in place of its event loop.
  std::function<void(QDialog&)> onModal;
  std::unique_ptr<frmMain> window;
};

// Every command of the window, in the order EnabledCommands lists them.
inline constexpr const char* kCommandNames[] = {
    "mnuFileSelectInputFile",
    "mnuFileSaveResults",
    "mnuFileExit",
    "mnuActionParseFull",
    "mnuActionParsePlayer",
    "mnuActionParseMap",
    "mnuActionPreviewFilter",
    "mnuActionInventory",
    "mnuHelpAbout",
    "cmdOpenInputFile",
    "cmdParseFull",
    "cmdOutputCSV",
    "cmdFilterDB",
};
// Every command, as EnabledCommands lists them when all are enabled.
inline std::string AllCommands() {
  std::string every;
  for (const char* name : kCommandNames) every += std::string(name) + " ";
  return every;
}

}  // namespace qel::test
