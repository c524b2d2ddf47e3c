// The common file dialog shown with QFileDialog.
#include <QDir>
#include <QFileDialog>

#include "common_dialog.h"

namespace qel {

std::optional<FileDialogChoice> QtFileDialogRunner::Run(QWidget* parent,
                                                        const FileDialogRequest& request) {
  const bool save = request.form == FileDialogRequest::Form::Save;
  QFileDialog dialog(parent);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(request.nameFilters);
  // The suffix follows the filter, so that a name typed under a filter gets its extension.
  const auto suffixOf = [&request](const QString& filter) {
    const QString extension = FilterExtension(filter);
    return extension.isEmpty() ? request.defaultSuffix : extension;
  };
  dialog.setDefaultSuffix(request.defaultSuffix.isEmpty() || request.nameFilters.isEmpty()
                              ? request.defaultSuffix
                              : suffixOf(request.nameFilters.front()));
  if (!request.defaultSuffix.isEmpty())
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog, &suffixOf](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
  if (save) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  const qsizetype filter = request.nameFilters.indexOf(dialog.selectedNameFilter());
  // Qt answers with forward slashes; the input box and the messages show the system's own.
  return FileDialogChoice(QDir::toNativeSeparators(files.front()),
                          filter < 0 ? 0 : static_cast<int>(filter));
}

}  // namespace qel
