// Tab-separated text of a table.
#include "tab_separated.h"

#include <QAbstractItemModel>
#include <QStringList>

#include "filter_preview.h"

namespace qel {

namespace {
// Builds the table's text line by line: the lambda in TabSeparatedText takes a function from
// column to value, so headers and cells share one path through Field, whose escaping keeps a tab
// inside a cell from starting a new column.
QString Field(const QVariant& value) {
  return QString::fromStdString(EscapeField(value.toString().toStdString()));
}
}  // namespace

QString TabSeparatedText(const QAbstractItemModel& model) {
  QString text;
  auto line = [&](auto field) {
    QStringList fields;
    for (int column = 0; column < model.columnCount(); ++column) fields << Field(field(column));
    text += fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
  };
  line([&](int column) { return model.headerData(column, Qt::Horizontal); });
  for (int row = 0; row < model.rowCount(); ++row)
    line([&](int column) { return model.data(model.index(row, column)); });
  return text;
}

}  // namespace qel
