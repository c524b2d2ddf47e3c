// MainMod: start-up with its failure trap.
#include "main_mod.h"

#include <QString>

#include "app_version.h"
#include "failure_report.h"
#include "frm_main.h"
#include "message_boxes.h"

namespace qel {

MainMod::MainMod(std::shared_ptr<IMessageBoxes> boxes, WindowFactory createWindow)
    : boxes_(boxes ? std::move(boxes) : std::make_shared<QtMessageBoxes>()),
      createWindow_(createWindow ? std::move(createWindow) : [](CQELGlobal& global) {
        return std::make_unique<frmMain>(global);
      }) {}

// Defined here, where frmMain is a complete type, because the header only declares it and
// unique_ptr needs the full type to delete it. Members go in reverse order, so the window is
// destroyed before the state it was given by reference.
MainMod::~MainMod() = default;

bool MainMod::Main(const std::optional<QString>& inputFile) {
  try {
    objQELGlobal_ = std::make_unique<CQELGlobal>();
    // A false result is thrown so that it ends in the same trap below, as number 51.
    if (!objQELGlobal_->boInit())
      throw StartupError(kInternalError, kAppTitle, "The application state could not be prepared");
    frmMain_ = createWindow_(*objQELGlobal_);
    frmMain_->CenterOnScreen();
    frmMain_->show();
    if (inputFile) frmMain_->TakeInputFile(*inputFile);
    return true;
  } catch (...) {
    const FailureReport report = DescribeFailure(std::current_exception());
    // A failure in TakeInputFile comes after show(), so a visible window may have to go before the
    // box appears.
    frmMain_.reset();
    boxes_->Show(nullptr, QString::fromStdString(report.Text()),
                 QString::fromStdString(report.Title()), MessageIcon::Error);
    objQELGlobal_.reset();
    return false;
  }
}

}  // namespace qel
