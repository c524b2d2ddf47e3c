// CQELGlobal: the application state, one per run.
#pragma once

#include <string>

namespace qel {

class CQELGlobal {
 public:
  // Path of the database chosen in the main window's open dialog; empty at start. The window
  // alone writes and reads it; nothing checks what is stored.
  const std::string& InputFileName() const { return InputFileName_; }
  void SetInputFileName(std::string name) { InputFileName_ = std::move(name); }

  // Prepares the state for the run. There is nothing to prepare: always true.
  bool boInit();

 private:
  std::string InputFileName_;
};

}  // namespace qel
