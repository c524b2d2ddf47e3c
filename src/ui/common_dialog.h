// diaDialog: the one common file dialog, in open and save forms, keeping its last file name.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string_view>

class QWidget;

namespace qel {

// What one showing of the dialog asks for.
struct FileDialogRequest {
  enum class Form { Open, Save };
  Form form = Form::Open;
  QStringList nameFilters;  // Qt's form: "QEL DB (*.sds)", "All Files (*)"
  QString defaultSuffix;    // added to a name typed without one
  QString fileName;         // the name the dialog opens on
};

// What the user chose: the name, and the filter it was chosen under (its place in the list).
struct FileDialogChoice {
  FileDialogChoice(QString name, int filterIndex = 0)  // NOLINT: a bare name is a choice
      : fileName(std::move(name)), filter(filterIndex) {}
  QString fileName;
  int filter = 0;
};

// Shows the dialog; the choice, or nothing when cancelled. Tests put a script here.
class IFileDialogRunner {
 public:
  virtual ~IFileDialogRunner() = default;
  virtual std::optional<FileDialogChoice> Run(QWidget* parent,
                                              const FileDialogRequest& request) = 0;
};

// QFileDialog, opening on the first filter. The open form does not insist that the file exists;
// the save form replaces a file without asking. A name typed without an extension gets the
// chosen filter's (the default suffix's while the filter has none).
class QtFileDialogRunner : public IFileDialogRunner {
 public:
  std::optional<FileDialogChoice> Run(QWidget* parent, const FileDialogRequest& request) override;
};

// The extension of a filter in Qt's form that has one pattern "*.EXT" ("xlsx" of "Excel
// Workbook (*.xlsx)"); empty for any other.
QString FilterExtension(const QString& nameFilter);

// A filter list of alternating descriptions and patterns separated by vertical bars
// ("QEL DB (*.sds)|*.sds|All Files (*.*)|*.*") in Qt's form. "*.*" becomes "*", which also
// shows names without a dot.
QStringList QtNameFilters(std::string_view filterList);

class CCommonDialog {
 public:
  explicit CCommonDialog(std::shared_ptr<IFileDialogRunner> runner) : runner_(std::move(runner)) {}

  void SetFilter(std::string_view filterList) { filters_ = QtNameFilters(filterList); }
  void SetDefaultExt(QString extension) { defaultExt_ = std::move(extension); }
  // The last name chosen in either form; empty until the first choice.
  const QString& FileName() const { return fileName_; }
  // The filter of the last choice, by its place in the list.
  int ChosenFilter() const { return chosenFilter_; }
  // A name chosen elsewhere (the window's command line), on which the dialog opens next.
  void SetFileName(QString name) { fileName_ = std::move(name); }

  // Each shows the dialog on its last file name; a choice becomes the new last name (a name
  // without an extension gets the chosen filter's, or the default extension, while a default
  // extension is set). Nothing when cancelled.
  std::optional<QString> ShowOpen(QWidget* parent) {
    return Show(parent, FileDialogRequest::Form::Open);
  }
  std::optional<QString> ShowSave(QWidget* parent) {
    return Show(parent, FileDialogRequest::Form::Save);
  }

 private:
  std::optional<QString> Show(QWidget* parent, FileDialogRequest::Form form);

  std::shared_ptr<IFileDialogRunner> runner_;
  QStringList filters_;
  QString defaultExt_;
  QString fileName_;
  int chosenFilter_ = 0;
};

}  // namespace qel
