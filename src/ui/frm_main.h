// frmMain: the main window, its commands, and the view of the surface the passes write to.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common_dialog.h"
#include "cqel_global.h"
#include "line_indexed_text.h"
#include "main_window_surface.h"
#include "player_collection.h"
#include "window_services.h"
#include "window_surface.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace qel {

class CDBCleaner;
class CloseRequestWatch;
class SessionEndWatch;
class PassProgress;
class ReportPane;

class frmMain : public QMainWindow, private SurfaceView {
  Q_OBJECT

 public:
  // Loads the window: the controls as designed and the one parser, not yet initialised.
  explicit frmMain(CQELGlobal& global, WindowServices services = {});
  ~frmMain() override;

  void CenterOnScreen();

  // Takes name as if it had been chosen in the open dialog: the input file name, the input box
  // and the dialog's last name. Like a choice there, it is not looked at before a pass.
  void TakeInputFile(const QString& name);

  // Called on a pass's thread as it starts ("Starting") and each time it tells how far it is;
  // tests hold a pass there to watch the window meanwhile.
  void SetPassProbe(std::function<void(const PassStep&)> probe) {
    surface_->SetPassProbe(std::move(probe));
  }

  // What the passes write to. Panes and captions keep the bytes they were given; the widgets
  // show them decoded, brought up to date at most once a frame while a pass runs and always at
  // its end.
  WindowSurface& Surface() const { return *surface_; }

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
  // What fills the input file, taken in one walk, in a dialog.
  void ShowInventory();
  void OutputCSV();
  void About();

  // Runs a command; nothing it throws reaches the event loop, and a close asked for meanwhile
  // happens when it has ended. The focus then goes to focusAfter (when null, where it was).
  void RunCommand(const std::function<void()>& command, QWidget* focusAfter = nullptr);
  // Runs a pass off the window's thread with every command disabled, the window painting and
  // taking input all the while; a failure that stops it is shown in one error box, about
  // subject (the input file when null).
  bool RunPass(const std::function<void()>& pass, const std::string* subject = nullptr);
  void SetCommandsEnabled(bool enabled);
  // An interrupt (SIGINT, SIGTERM, SIGHUP) noted while no command runs closes the window and
  // ends the program; during a pass, the pass stops first and cleans up.
  void QuitIfInterrupted();
  // What the output commits tell the window: waiting paints, mended things get a box.
  CommitOptions OutputOptions();
  // The surface's view: the widgets, on the window's thread.
  void ShowPane(Pane pane, LineIndexedText text) override;
  void ShowCaption(Label label, const QString& caption) override;
  void ShowStep(const PassStep& step) override;
  void ShowBox(const QString& text, MessageIcon icon, const QString& title = {}) override;
  void ShowStatusNote(const QString& text) override;
  bool MessageChecked() const override;

  CQELGlobal& global_;
  WindowServices services_;
  // Before the parser, which writes to it.
  std::unique_ptr<WindowSurface> surface_;
  std::unique_ptr<CDBCleaner> objParser;
  std::shared_ptr<PlayerCollection> colPlayers;
  CCommonDialog diaDialog;

  // Controls, owned by their parents.
  QCheckBox* chkMessage_ = nullptr;
  QLineEdit* txtInputFileName_ = nullptr;
  QTabWidget* tab_ = nullptr;
  std::array<ReportPane*, kPaneCount> panes_{};  // by Pane
  std::array<QLabel*, kLabelCount> labels_{};    // by Label
  QPushButton* cmdFilterDB_ = nullptr;
  QPushButton* cmdOutputCSV_ = nullptr;
  QPushButton* cmdParseFull_ = nullptr;
  QPushButton* cmdOpenInputFile_ = nullptr;
  QLabel* staStatusPanel1_ = nullptr;
  QLabel* staStatusPanel2_ = nullptr;
  QLabel* staStatusNote_ = nullptr;
  QTimer* staStatusNoteTimer_ = nullptr;
  PassProgress* staProgress_ = nullptr;
  // Takes the feed once a frame while a pass runs.
  QTimer* passTick_ = nullptr;
  QAction* mnuFileSelectInputFile_ = nullptr;
  QAction* mnuFileSaveResults_ = nullptr;
  QAction* mnuFileExit_ = nullptr;
  QAction* mnuActionParseFull_ = nullptr;
  QAction* mnuActionParsePlayer_ = nullptr;
  QAction* mnuActionParseMap_ = nullptr;
  QAction* mnuActionPreviewFilter_ = nullptr;
  QAction* mnuActionInventory_ = nullptr;
  QAction* mnuHelpAbout_ = nullptr;

  int commandDepth_ = 0;
  bool closePending_ = false;
  // Sees a close the window system asks for while a box blocks the window.
  std::unique_ptr<CloseRequestWatch> closeWatch_;
#ifdef Q_OS_WIN
  // Lets a pass clean up before Windows ends the session, and the process with it.
  std::unique_ptr<SessionEndWatch> sessionEndWatch_;
#endif
  bool quitting_ = false;
};

}  // namespace qel
