// frmAbout: the About box, with the start of the system information viewer.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "window_services.h"

class QLabel;
class QPushButton;

namespace qel {

class frmAbout : public QDialog {
  Q_OBJECT

 public:
  // Loads the box over parent; services must be complete (WindowServices::Completed).
  frmAbout(const WindowServices& services, QWidget* parent = nullptr);

  // Starts the system information viewer found through the registry, or shows why it cannot.
  void StartSysInfo();
  // Reads the value SubKeyRef of the key KeyName under KeyRoot into KeyVal: a text as it is, a
  // number as its decimal text, any other type leaving KeyVal as it was. False, with KeyVal
  // empty, when the key cannot be opened or the value cannot be read.
  bool GetKeyValue(std::uint32_t KeyRoot, const std::string& KeyName, const std::string& SubKeyRef,
                   std::string& KeyVal);

  // Enter, Escape and the close box all press OK.
  void reject() override;

 private:
  WindowServices services_;
  QPushButton* cmdOK_ = nullptr;
};

}  // namespace qel
