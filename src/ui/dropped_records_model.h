// The records a filter pass would drop, as a table: input offset, size, class, reason, who.
#pragma once

#include <QAbstractTableModel>
#include <QString>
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
  };
  using Rows = std::vector<Row>;

  // The records in the order given (that of deleted_objects.sds), their texts decoded once:
  // sorting reads every text many times. Needs no window, so a pass's thread can do it.
  static Rows Decode(const std::vector<DroppedRecord>& records);

  explicit DroppedRecordsModel(Rows rows, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  // Offsets and sizes are numbers, so that they sort as numbers.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  Rows rows_;
};

}  // namespace qel
