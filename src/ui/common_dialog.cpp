// diaDialog: filter lists, the last file name, the default extension.
#include "common_dialog.h"

#include <QFileInfo>

namespace qel {

// Turns a bar-separated filter list into Qt's name filters and runs the file dialog with them.
// Descriptions and patterns are taken in pairs, so a trailing description without a pattern is
// dropped and an empty list gives no filters. Show passes the filters, extension and last name to
// the runner, and stores the outcome for the next showing.
QStringList QtNameFilters(std::string_view filterList) {
  const QStringList parts =
      QString::fromLatin1(filterList.data(), static_cast<qsizetype>(filterList.size()))
          .split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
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

std::optional<QString> CCommonDialog::Show(QWidget* parent, FileDialogRequest::Form form) {
  std::optional<QString> chosen = runner_->Run(parent, {form, filters_, defaultExt_, fileName_});
  if (!chosen || chosen->isEmpty()) return std::nullopt;
  // With "xls" set, "report" becomes "report.xls", while "report.csv" stays as typed.
  if (!defaultExt_.isEmpty() && QFileInfo(*chosen).suffix().isEmpty())
    *chosen += QLatin1Char('.') + defaultExt_;
  // Reached only with a real choice, so a cancel keeps the earlier name.
  fileName_ = *chosen;
  return chosen;
}

}  // namespace qel
