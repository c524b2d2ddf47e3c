// Ctrl+C in a dialog whose copy takes a whole page of tables: the same from anywhere in it.
#pragma once

#include <QList>
#include <functional>

class QDialog;
class QWidget;

namespace qel {

// Ctrl+C anywhere in the dialog calls copy (an action, "actCopy"), and so it does in each of
// the tables, which would otherwise copy their own current cell.
void CopyPageOnCtrlC(QDialog& dialog, const QList<QWidget*>& tables, std::function<void()> copy);

}  // namespace qel
