// diaDialog: filter lists, the last file name, the default extension.
#include "common_dialog.h"

#include <QFileInfo>

namespace qel {

QStringList QtNameFilters(std::string_view filterList) {
  const QStringList parts =
      QString::fromLatin1(filterList.data(), static_cast<qsizetype>(filterList.size()))
          .split(QLatin1Char('|'));
  QStringList filters;
  // Steps by pairs; a last description with no pattern after it is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    // Cuts the patterns shown in the description, since they are added again below in Qt's form:
    // "All Files (*.*)" with "*.*" becomes "All Files (*)".
    if (const qsizetype open = description.indexOf(QLatin1Char('(')); open >= 0)
      description = description.left(open).trimmed();
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      pattern = pattern.trimmed();
      if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
    }
    filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                   QLatin1Char(')');
  }
  return filters;
}

QString FilterExtension(const QString& nameFilter) {
  const qsizetype open = nameFilter.lastIndexOf(QLatin1String("(*."));
  if (open < 0 || !nameFilter.endsWith(QLatin1Char(')'))) return {};
  // Skips the three characters of "(*." and leaves off the closing bracket: "(*.xlsx)" is 8 long,
  // so 4 remain, "xlsx".
  const QString extension = nameFilter.mid(open + 3, nameFilter.size() - open - 4);
  // Several patterns leave a space in the text, as "sds *.db" from "(*.sds *.db)", and name no
  // single extension.
  if (extension.isEmpty() || extension.contains(QLatin1Char(' ')) ||
      extension.contains(QLatin1Char('*')))
    return {};
  return extension;
}

std::optional<QString> CCommonDialog::Show(QWidget* parent, FileDialogRequest::Form form) {
  std::optional<FileDialogChoice> chosen =
      runner_->Run(parent, {form, filters_, defaultExt_, fileName_});
  // Returning before any member is set keeps the last name and filter as they were after a cancel.
  if (!chosen || chosen->fileName.isEmpty()) return std::nullopt;
  QString name = std::move(chosen->fileName);
  if (!defaultExt_.isEmpty() && QFileInfo(name).suffix().isEmpty()) {
    // The index comes from the runner, so it is checked against the list before use. With "All
    // Files (*)" chosen there is no filter extension, and "dbout" gets the default one.
    const QString filterExtension = chosen->filter >= 0 && chosen->filter < filters_.size()
                                        ? FilterExtension(filters_[chosen->filter])
                                        : QString();
    name += QLatin1Char('.') + (filterExtension.isEmpty() ? defaultExt_ : filterExtension);
  }
  // Stored with its extension added, so the next showing opens on the full name.
  fileName_ = name;
  chosenFilter_ = chosen->filter;
  return name;
}

}  // namespace qel
