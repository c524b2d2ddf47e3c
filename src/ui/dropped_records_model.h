// The records a filter pass would drop, as a table: input offset, size, class, reason, who.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <vector>

#include "filter_preview.h"

namespace qel {

class DroppedRecordsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kInputOffset, kSize, kClass, kReason, kWho, kColumnCount };

  struct Row {
    qint64 inputOffset;
    qint64 size;
    QString recordClass;
    QString reason;
    QString who;
    // Each text's place in its column's natural order ("value 6" before "value 13"), worked
    // out with the rows, so that a click on a column sorts numbers only.
    std::array<int, 3> textRank{};
  };
  using Rows = std::vector<Row>;

  // The records in the order given (that of deleted_objects.sds), their texts decoded and
  // ranked once. Needs no window, so a pass's thread can do it: a large campaign drops hundreds
  // of thousands of records.
  static Rows Decode(const std::vector<DroppedRecord>& records);

  explicit DroppedRecordsModel(Rows rows, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  // Offsets and sizes are numbers, so that they sort as numbers.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  // Numbers as numbers, texts in their natural order, ties in the order of deleted_objects.sds.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

 private:
  const Row& RowAt(int shown) const;

  Rows rows_;
  std::vector<int> shown_;  // the rows in the order the table shows them
};

}  // namespace qel
