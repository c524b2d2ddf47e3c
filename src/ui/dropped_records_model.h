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

  // The records in the order given (that of deleted_objects.sds), their texts decoded.
  explicit DroppedRecordsModel(const std::vector<DroppedRecord>& records,
                               QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  // Offsets and sizes are numbers, so that they sort as numbers.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  struct Row {
    qint64 inputOffset;
    qint64 size;
    QString recordClass;
    QString reason;
    QString who;
  };
  std::vector<Row> rows_;
};

}  // namespace qel
