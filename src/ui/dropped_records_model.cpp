// The dropped records' table.
#include "dropped_records_model.h"

#include "windows1252.h"

namespace qel {

// Holds the dropped records as ready-made display rows and serves them to a Qt view. Decode does
// the text conversion up front and needs no model, so its result can be handed to the constructor
// afterwards. From then on rows_ does not change, and data and headerData answer from it and from
// a fixed list of headers.
DroppedRecordsModel::Rows DroppedRecordsModel::Decode(const std::vector<DroppedRecord>& records) {
  Rows rows;
  rows.reserve(records.size());
  // Row is filled by position, so this order must follow its fields. The reason is read as UTF-8,
  // the class and who as Windows-1252.
  for (const DroppedRecord& r : records)
    rows.push_back({r.inputOffset, r.size, DecodeWindows1252(r.recordClass),
                    QString::fromStdString(r.reason), DecodeWindows1252(r.who)});
  return rows;
}

DroppedRecordsModel::DroppedRecordsModel(Rows rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(std::move(rows)) {}

int DroppedRecordsModel::rowCount(const QModelIndex& parent) const {
  // A table's cells have no children, so a valid parent has no rows.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DroppedRecordsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant DroppedRecordsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  const bool number = index.column() == kInputOffset || index.column() == kSize;
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(
        Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kInputOffset:
      return row.inputOffset;
    case kSize:
      return row.size;
    case kClass:
      return row.recordClass;
    case kReason:
      return row.reason;
    case kWho:
      return row.who;
    default:
      return {};
  }
}

QVariant DroppedRecordsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  // A first click on a column sorts it ascending, whatever the column before it showed.
  if (role == Qt::InitialSortOrderRole) return Qt::AscendingOrder;
  if (role != Qt::DisplayRole) return {};
  // Indexed by section, so the order must match the Column enum.
  static const char* const kHeaders[] = {"Input offset", "Size", "Class", "Reason", "Who"};
  if (section < 0 || section >= kColumnCount) return {};
  return QString::fromLatin1(kHeaders[section]);
}

}  // namespace qel
