// The parts the window's report dialogs build their tables from.
#pragma once

#include <QString>
#include <QVariant>

class QLabel;
class QTableView;
class QTableWidgetItem;
class QWidget;

namespace qel {

// Every row one line of the dialog's font, fixed, so a large table opens at once; read-only.
void UseLineRows(QTableView& table);
// A cell holding the value as it is, so that numbers sort as numbers; they stand at the right.
QTableWidgetItem* TableCell(const QVariant& value);
// A label whose text wraps, named for the tests.
QLabel* WrappedLabel(QWidget* parent, const char* name, const QString& text);

}  // namespace qel
