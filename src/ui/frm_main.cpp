// frmMain: loading, the commands, and what happens while a pass runs.
#include "frm_main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <chrono>

#include "app_version.h"
#include "close_request_watch.h"
#include "db_cleaner.h"
#include "design_font.h"
#include "frm_about.h"
#include "guarded_pass.h"
#include "interrupts.h"
#include "pass_progress.h"
#include "pass_thread.h"
#ifdef Q_OS_WIN
#include "session_end_watch.h"
#endif

namespace qel {

namespace {
// How often the window takes what a running pass left for it: as often as a screen shows it.
constexpr std::chrono::milliseconds kFrame{15};
constexpr const char* kInaccurateNotice =
    "This feature is very inaccurate at the moment due to the Filter being the priority.  This "
    "can still be run though, just wait for it to finish.";
}  // namespace

// Every command disabled and the progress bar shown while a pass runs; the surface brought up
// to date at its end, the window taking input while long panes fill.
struct frmMain::PassScope {
  frmMain& window;
  explicit PassScope(frmMain& w) : window(w) {
    window.SetCommandsEnabled(false);
    window.surface_->BeginPass();
    window.staProgress_->Begin();
    window.passTick_->start();
  }
  ~PassScope() {
    window.passTick_->stop();
    window.surface_->TakeFeed();
    window.staProgress_->Show({"Showing", 0, 0});
    window.surface_->Flush(true);
    window.staProgress_->End();
    window.surface_->EndPass();
    window.SetCommandsEnabled(true);
  }
  PassScope(const PassScope&) = delete;
  PassScope& operator=(const PassScope&) = delete;
};

frmMain::frmMain(CQELGlobal& global, WindowServices services)
    : global_(global),
      services_(services.Completed()),
      surface_(std::make_unique<WindowSurface>(static_cast<SurfaceView&>(*this))),
      objParser(std::make_unique<CDBCleaner>(surface_.get(), services_.fileSystem)),
      diaDialog(services_.fileDialogs) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("QEL V7 Database Parser"));
  // Fixed single border: a title and a close box, nothing to minimise or maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  UseDesignFont(*this);
  objParser->SetOutputFolder(services_.outputFolder);

  BuildMenus();
  BuildControls();
  BuildStatusBar();
  ConnectCommands();

  auto* interruptWatch = new QTimer(this);
  connect(interruptWatch, &QTimer::timeout, this, [this] {
    if (commandDepth_ == 0) {
      QuitIfInterrupted();
    } else if (PendingInterrupt() != 0) {
      // A box open over a pass would hold the pass, and the quit, until someone answers it.
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    }
  });
  interruptWatch->start(100);

  // Qt drops a close aimed at a window a modal box blocks; one asked for during a command is
  // kept for its end all the same.
  closeWatch_ = std::make_unique<CloseRequestWatch>(*this, [this] {
    if (commandDepth_ > 0) closePending_ = true;
  });
#ifdef Q_OS_WIN
  sessionEndWatch_ = std::make_unique<SessionEndWatch>(*this);
#endif

  passTick_ = new QTimer(this);
  passTick_->setInterval(kFrame);
  connect(passTick_, &QTimer::timeout, surface_.get(), &WindowSurface::TakeFeed);
}

frmMain::~frmMain() = default;

void frmMain::ConnectCommands() {
  // Each command hands the focus afterwards to its button (a menu command to the button of the
  // same command), or back where it was.
  auto on = [this](auto* sender, auto signal, void (frmMain::*command)(),
                   QWidget* focusAfter = nullptr) {
    connect(sender, signal, this, [this, command, focusAfter] {
      RunCommand([this, command] { (this->*command)(); }, focusAfter);
    });
  };
  on(mnuFileSelectInputFile_, &QAction::triggered, &frmMain::ChooseInputFile, cmdOpenInputFile_);
  on(cmdOpenInputFile_, &QPushButton::clicked, &frmMain::ChooseInputFile, cmdOpenInputFile_);
  // "Save Results" does nothing, as it always has.
  connect(mnuFileExit_, &QAction::triggered, this, [this] { RunCommand([this] { close(); }); });
  connect(mnuActionParseFull_, &QAction::triggered, this,
          [this] { RunCommand([this] { FullParse(); }, cmdParseFull_); });
  on(mnuActionParsePlayer_, &QAction::triggered, &frmMain::PlayerParse);
  on(mnuActionParseMap_, &QAction::triggered, &frmMain::MapParse);
  on(mnuActionPreviewFilter_, &QAction::triggered, &frmMain::PreviewFilter, cmdFilterDB_);
  on(mnuActionInventory_, &QAction::triggered, &frmMain::ShowInventory);
  on(mnuHelpAbout_, &QAction::triggered, &frmMain::About);
  on(cmdParseFull_, &QPushButton::clicked, &frmMain::ParseFullButton, cmdParseFull_);
  on(cmdFilterDB_, &QPushButton::clicked, &frmMain::FilterDB, cmdFilterDB_);
  on(cmdOutputCSV_, &QPushButton::clicked, &frmMain::OutputCSV, cmdOutputCSV_);
}

void frmMain::CenterOnScreen() {
  layout()->activate();
  const QRect screenArea = screen()->availableGeometry();
  move(screenArea.center() - QPoint(width() / 2, height() / 2));
}

void frmMain::SetCommandsEnabled(bool enabled) {
  for (QAction* action : {mnuFileSelectInputFile_, mnuFileSaveResults_, mnuFileExit_,
                          mnuActionParseFull_, mnuActionParsePlayer_, mnuActionParseMap_,
                          mnuActionPreviewFilter_, mnuActionInventory_, mnuHelpAbout_})
    action->setEnabled(enabled);
  for (QPushButton* button : {cmdOpenInputFile_, cmdParseFull_, cmdOutputCSV_, cmdFilterDB_})
    button->setEnabled(enabled);
}

void frmMain::RunCommand(const std::function<void()>& command, QWidget* focusAfter) {
  if (surface_->PassRunning()) return;
  if (!focusAfter && commandDepth_ == 0) focusAfter = QApplication::focusWidget();
  const QPointer<QWidget> focus = focusAfter && isAncestorOf(focusAfter) ? focusAfter : nullptr;
  ++commandDepth_;
  try {
    command();
  } catch (const std::exception& failure) {
    ShowBox(QString::fromUtf8(failure.what()), MessageIcon::Error);
  }
  --commandDepth_;
  if (commandDepth_ > 0) return;
  QuitIfInterrupted();
  if (closePending_) {
    closePending_ = false;
    close();
  }
  if (focus && isVisible() && focus->isEnabled()) focus->setFocus(Qt::OtherFocusReason);
}

void frmMain::QuitIfInterrupted() {
  const int signal = PendingInterrupt();
  if (signal == 0 || quitting_) return;
  quitting_ = true;
  close();
  services_.quit(128 + signal);
}

CommitOptions frmMain::OutputOptions() {
  return {.whileWaiting = [this] { surface_->YieldToWindow(); },
          .notice = [this](const std::string& path,
                           const std::string& reason) { surface_->Notice(path, reason); }};
}

bool frmMain::RunPass(const std::function<void()>& pass, const std::string* subject) {
  PassOutcome outcome;
  {
    PassScope scope(*this);
    RunOffThread([&] {
      surface_->NotePassStart();
      outcome = RunGuarded(subject ? *subject : global_.InputFileName(), pass);
      surface_->PrepareDirtyPanes();
    });
  }
  // An interrupted pass has removed what it wrote; the window quits when the command ends.
  if (outcome.kind != PassOutcome::Kind::kFailed)
    return outcome.kind == PassOutcome::Kind::kCompleted;
  ShowBox(QString::fromStdString(outcome.message), MessageIcon::Error);
  return false;
}

void frmMain::ShowBox(const QString& text, MessageIcon icon, const QString& title) {
  services_.messageBoxes->Show(this, text, title.isEmpty() ? QString::fromLatin1(kAppTitle) : title,
                               icon);
}

void frmMain::closeEvent(QCloseEvent* event) {
  // A pass expects the window until it ends: the close happens then.
  if (commandDepth_ > 0) {
    closePending_ = true;
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void frmMain::ChooseInputFile() {
  diaDialog.SetFilter("QEL DB (*.sds)|*.sds|All Files (*.*)|*.*");
  // The save form's "xls" must not turn a database name typed here into a spreadsheet's.
  diaDialog.SetDefaultExt({});
  // A cancel leaves the chosen file as it was.
  const std::optional<QString> name = diaDialog.ShowOpen(this);
  if (name) TakeInputFile(*name);
}

void frmMain::TakeInputFile(const QString& name) {
  diaDialog.SetFileName(name);
  // Paths are UTF-8 inside the program, on every system.
  global_.SetInputFileName(name.toStdString());
  txtInputFileName_->setText(QString::fromStdString(global_.InputFileName()));
}

bool frmMain::FullParse() {
  return RunPass([this] {
    objParser->Init(surface_.get(), this, global_.InputFileName());
    objParser->ParseFile("Full");
    colPlayers = objParser->GetPlayerCollection();
  });
}

void frmMain::ParseFullButton() {
  ShowBox(QString::fromLatin1(kInaccurateNotice), MessageIcon::None);
  cmdParseFull_->setEnabled(false);
  const bool completed = FullParse();
  cmdParseFull_->setEnabled(true);
  if (completed) ShowBox(QStringLiteral("Done!"), MessageIcon::None);
}

// A parser of its own, never initialised: it shows only its not-initialised box.
void frmMain::PlayerParse() {
  RunPass([this] { CDBParser(surface_.get()).ParseFile("Player"); });
}

void frmMain::MapParse() {
  RunPass([this] { CDBParser(surface_.get()).ParseFile("Map"); });
}

void frmMain::FilterDB() {
  RunPass([this] {
    objParser->Init(surface_.get(), this, global_.InputFileName());
    objParser->ParseFile("FilterDB");
  });
}

void frmMain::About() {
  frmAbout about(services_, this);
  services_.runModal(about);
}

}  // namespace qel
