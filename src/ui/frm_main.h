// frmMain: the main window, its commands, and the surface the passes write their reports to.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common_dialog.h"
#include "cqel_global.h"
#include "frame_gate.h"
#include "main_window_surface.h"
#include "player_collection.h"
#include "window_services.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace qel {

class CDBCleaner;

class frmMain : public QMainWindow, public IMainWindowSurface {
  Q_OBJECT

 public:
  // Loads the window: the controls as designed and the one parser, not yet initialised.
  explicit frmMain(CQELGlobal& global, WindowServices services = {});
  ~frmMain() override;

  void CenterOnScreen();

  // The surface. Panes and captions keep the bytes they were given; the widgets show them
  // decoded, brought up to date at most once a frame while a pass runs and always at its end.
  void SetPaneText(Pane pane, std::string text) override;
  const std::string& PaneText(Pane pane) const override;
  void SetLabelCaption(Label label, std::string_view caption) override;
  void RepaintLabel(Label label) override;
  int MessageCheckValue() const override;
  void YieldToWindow() override;
  void ShowMessage(std::string_view text, MessageIcon icon, std::string_view title) override;
  // Shown for a while over the first status panel.
  void StatusNote(std::string_view text) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  struct PassScope;

  void BuildControls();
  void BuildMenus();
  void BuildStatusBar();
  void ConnectCommands();

  // The commands. Each runs to its end before the window takes the next one.
  void ChooseInputFile();
  bool FullParse();  // false when the pass failed
  void ParseFullButton();
  void PlayerParse();
  void MapParse();
  void FilterDB();
  // The filter pass's dry run in a dialog, from which the pass itself can be run.
  void PreviewFilter();
  void OutputCSV();
  void About();

  // Runs a command; nothing it throws reaches the event loop, and a close asked for meanwhile
  // happens when it has ended.
  void RunCommand(const std::function<void()>& command);
  // Runs a pass with every command disabled; a failure that stops it is shown in one error box.
  bool RunPass(const std::function<void()>& pass);
  void ShowBox(const QString& text, MessageIcon icon, const QString& title = {});
  void SetCommandsEnabled(bool enabled);
  // An interrupt (SIGINT, SIGTERM, SIGHUP) noted while no command runs closes the window and
  // ends the program; during a pass, the pass stops first and cleans up.
  void QuitIfInterrupted();
  // What the output commits tell the window: waiting paints, mended things get a box.
  CommitOptions OutputOptions();
  void FlushSurface();
  void FlushLabel(std::size_t label);

  CQELGlobal& global_;
  WindowServices services_;
  std::unique_ptr<CDBCleaner> objParser;
  std::shared_ptr<PlayerCollection> colPlayers;
  CCommonDialog diaDialog;

  // Controls, owned by their parents.
  QCheckBox* chkMessage_ = nullptr;
  QLineEdit* txtInputFileName_ = nullptr;
  QTabWidget* tab_ = nullptr;
  std::array<QPlainTextEdit*, kPaneCount> panes_{};  // by Pane
  std::array<QLabel*, kLabelCount> labels_{};        // by Label
  QPushButton* cmdFilterDB_ = nullptr;
  QPushButton* cmdOutputCSV_ = nullptr;
  QPushButton* cmdParseFull_ = nullptr;
  QPushButton* cmdOpenInputFile_ = nullptr;
  QLabel* staStatusPanel1_ = nullptr;
  QLabel* staStatusPanel2_ = nullptr;
  QLabel* staStatusNote_ = nullptr;
  QTimer* staStatusNoteTimer_ = nullptr;
  QAction* mnuFileSelectInputFile_ = nullptr;
  QAction* mnuFileSaveResults_ = nullptr;
  QAction* mnuFileExit_ = nullptr;
  QAction* mnuActionParseFull_ = nullptr;
  QAction* mnuActionParsePlayer_ = nullptr;
  QAction* mnuActionParseMap_ = nullptr;
  QAction* mnuActionPreviewFilter_ = nullptr;
  QAction* mnuHelpAbout_ = nullptr;

  std::array<std::string, kPaneCount> paneBytes_;
  std::array<bool, kPaneCount> paneDirty_{};
  std::array<std::string, kLabelCount> captionBytes_;
  std::array<bool, kLabelCount> captionDirty_{};
  FrameGate yieldGate_;
  std::array<FrameGate, kLabelCount> repaintGates_;

  int commandDepth_ = 0;
  bool passRunning_ = false;
  bool closePending_ = false;
  bool quitting_ = false;
};

}  // namespace qel
