// frmInventory: what fills the input file, in tables: records by class, by the filter pass's
// groups and reasons, the largest records and the ships per owner. Each sorts by a click on a
// column and copies as tab-separated text.
#pragma once

#include <QDialog>
#include <QString>

#include "inventory.h"

class QTabWidget;
class QTableWidget;

namespace qel {

class frmInventory : public QDialog {
  Q_OBJECT

 public:
  frmInventory(const DatabaseInventory& inventory, const QString& fileName,
               QWidget* parent = nullptr);

  // The tables of the page shown, as sorted, as tab-separated text onto the clipboard.
  void CopyShown();
  // The same text: each table of the page, a blank line between two.
  QString ShownText() const;

 private:
  QTabWidget* tabs_ = nullptr;
};

}  // namespace qel
