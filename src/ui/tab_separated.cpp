// Tab-separated text of a table.
#include "tab_separated.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <algorithm>

#include "filter_preview.h"

namespace qel {

namespace {
// Most fields hold nothing to escape: they go in as they are, without a trip through UTF-8.
void AppendField(QString& text, const QVariant& value) {
  if (value.typeId() == QMetaType::LongLong) {
    text += QString::number(value.toLongLong());
    return;
  }
  const QString field = value.toString();
  const bool plain = std::none_of(field.begin(), field.end(), [](QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('\\');
  });
  if (plain)
    text += field;
  else
    text += QString::fromStdString(EscapeField(field.toStdString()));
}
}  // namespace

QString TabSeparatedText(const QAbstractItemModel& model) {
  QString text;
  auto line = [&](auto field) {
    for (int column = 0; column < model.columnCount(); ++column) {
      if (column > 0) text += QLatin1Char('\t');
      AppendField(text, field(column));
    }
    text += QLatin1Char('\n');
  };
  line([&](int column) { return model.headerData(column, Qt::Horizontal); });
  for (int row = 0; row < model.rowCount(); ++row)
    line([&](int column) { return model.data(model.index(row, column)); });
  return text;
}

}  // namespace qel
