// The parts of the report dialogs' tables.
#include "dialog_tables.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTableWidgetItem>

namespace qel {

void UseLineRows(QTableView& table) {
  table.verticalHeader()->hide();
  table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Taken from the table's font at this call, with 6 pixels to spare: a font height of 13 gives
  // rows of 19. Set the font first, as a later change does not alter the rows.
  table.verticalHeader()->setDefaultSectionSize(table.fontMetrics().height() + 6);
  table.setEditTriggers(QAbstractItemView::NoEditTriggers);
  table.setWordWrap(false);
}

QTableWidgetItem* TableCell(const QVariant& value) {
  auto* item = new QTableWidgetItem;
  // Set as a variant, not as text: 9 then sorts before 10, where the text "10" would come before
  // "9".
  item->setData(Qt::DisplayRole, value);
  // Everything but a QString goes right, so a number already formatted as text stays at the left.
  if (value.typeId() != QMetaType::QString)
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

QLabel* WrappedLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  return label;
}

}  // namespace qel
