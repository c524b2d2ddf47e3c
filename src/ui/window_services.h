// What the windows show and reach through: boxes, file dialogs, modal dialogs, the registry,
// programs, the output files. Tests replace them; empty members get the real ones.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "common_dialog.h"
#include "message_boxes.h"
#include "output_commit.h"
#include "program_launcher.h"
#include "system_registry.h"

class QDialog;

namespace qel {

struct WindowServices {
  std::shared_ptr<IMessageBoxes> messageBoxes;
  std::shared_ptr<IFileDialogRunner> fileDialogs;
  // Shows a dialog modally and returns when it has closed.
  std::function<void(QDialog&)> runModal;
  std::shared_ptr<ISystemRegistry> registry;
  std::shared_ptr<IProgramLauncher> launcher;
  std::shared_ptr<OutputFileSystem> fileSystem;
  // Ends the program with an exit code (an interrupt: 128 + the signal).
  std::function<void(int)> quit;
  // Where the filter pass writes dbout.sds and deleted_objects.sds.
  std::filesystem::path outputFolder = ".";

  // This set with every empty member filled with the real one.
  WindowServices Completed() const;
};

}  // namespace qel
