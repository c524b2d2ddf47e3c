// The common file dialog shown with QFileDialog.
#include <QDir>
#include <QFileDialog>

#include "common_dialog.h"

namespace qel {

std::optional<QString> QtFileDialogRunner::Run(QWidget* parent, const FileDialogRequest& request) {
  const bool save = request.form == FileDialogRequest::Form::Save;
  QFileDialog dialog(parent);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(request.nameFilters);
  dialog.setDefaultSuffix(request.defaultSuffix);
  if (save) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  // Qt answers with forward slashes; the input box and the messages show the system's own.
  return QDir::toNativeSeparators(files.front());
}

}  // namespace qel
