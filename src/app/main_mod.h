// MainMod: start-up, and the two program-wide references (application state, main window).
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "cqel_global.h"

namespace qel {

class frmMain;
class IMessageBoxes;

class MainMod {
 public:
  using WindowFactory = std::function<std::unique_ptr<frmMain>(CQELGlobal&)>;

  // boxes receive the start-up failure box; createWindow loads the main window. Left empty,
  // both are the real ones.
  explicit MainMod(std::shared_ptr<IMessageBoxes> boxes = nullptr,
                   WindowFactory createWindow = nullptr);
  ~MainMod();
  MainMod(const MainMod&) = delete;
  MainMod& operator=(const MainMod&) = delete;

  // Creates the application state, asks boInit, then loads, centres and shows the main window,
  // which then takes inputFile, when given, as if it had been chosen in the open dialog. Any
  // failure on the way shows one error box, releases the state and returns false: the program
  // then ends without a window.
  bool Main(const std::optional<QString>& inputFile = std::nullopt);

  CQELGlobal* QELGlobal() const { return objQELGlobal_.get(); }
  frmMain* MainWindow() const { return frmMain_.get(); }

 private:
  std::shared_ptr<IMessageBoxes> boxes_;
  WindowFactory createWindow_;
  std::unique_ptr<CQELGlobal> objQELGlobal_;
  std::unique_ptr<frmMain> frmMain_;
};

}  // namespace qel
