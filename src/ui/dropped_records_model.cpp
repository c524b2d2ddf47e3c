// The dropped records' table.
#include "dropped_records_model.h"

#include <algorithm>
#include <numeric>

#include "windows1252.h"

namespace qel {

namespace {

// A text as it sorts naturally: each run of digits becomes '0', its length without leading
// zeros, then those digits, so that a shorter number sorts first and equal lengths by digit.
std::u16string NaturalKey(const QString& text) {
  std::u16string key;
  // Each run of digits adds at most two units to the key, so four spare ones cover two runs before
  // the string has to grow.
  key.reserve(static_cast<std::size_t>(text.size()) + 4);
  const char16_t* at = reinterpret_cast<const char16_t*>(text.utf16());
  const char16_t* end = at + text.size();
  while (at != end) {
    if (*at < u'0' || *at > u'9') {
      key += *at++;
      continue;
    }
    while (at != end && *at == u'0' && at + 1 != end && at[1] >= u'0' && at[1] <= u'9') ++at;
    // The loop above leaves the last digit of a run even if it is a zero: "007" gives "7" here and
    // "000" gives "0", so the run is not empty.
    const char16_t* digits = at;
    while (at != end && *at >= u'0' && *at <= u'9') ++at;
    key += u'0';
    // The length comes before the digits and so decides first: "value 6" gets length 1 and "value
    // 13" length 2, which puts 6 ahead although '1' is less than '6'.
    key += static_cast<char16_t>(at - digits);
    key.append(digits, at);
  }
  return key;
}

// Gives each row its text's place in the column's natural order; equal texts share one.
template <typename TextOf>
void Rank(DroppedRecordsModel::Rows& rows, std::size_t slot, TextOf textOf) {
  std::vector<std::u16string> keys;
  keys.reserve(rows.size());
  for (const auto& row : rows) keys.push_back(NaturalKey(textOf(row)));
  // Row numbers are sorted rather than the rows, so keys[i] still belongs to rows[i] when the
  // ranks are written back.
  std::vector<int> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
  int rank = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    // Sorted keys a, a, b get the ranks 0, 0, 1. Equality is that of the keys, so "7" and "07"
    // share a rank too and sort() leaves them in file order.
    if (i > 0 && keys[order[i]] != keys[order[i - 1]]) ++rank;
    rows[static_cast<std::size_t>(order[i])].textRank[slot] = rank;
  }
}

}  // namespace

DroppedRecordsModel::Rows DroppedRecordsModel::Decode(const std::vector<DroppedRecord>& records) {
  Rows rows;
  rows.reserve(records.size());
  for (const DroppedRecord& r : records)
    rows.push_back({r.inputOffset, r.size, DecodeWindows1252(r.recordClass),
                    QString::fromStdString(r.reason), DecodeWindows1252(r.who)});
  // The slots 0, 1 and 2 must follow kClass, kReason and kWho, since sort() finds a slot as column
  // - kClass. The spelled-out return type hands back a reference instead of a copy of each text.
  Rank(rows, 0, [](const Row& row) -> const QString& { return row.recordClass; });
  Rank(rows, 1, [](const Row& row) -> const QString& { return row.reason; });
  Rank(rows, 2, [](const Row& row) -> const QString& { return row.who; });
  return rows;
}

DroppedRecordsModel::DroppedRecordsModel(Rows rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(std::move(rows)), shown_(rows_.size()) {
  // At first place i shows row i. shown_ takes its size from rows_, which must stay declared
  // before it, because the parameter has been moved from by then.
  std::iota(shown_.begin(), shown_.end(), 0);
}

int DroppedRecordsModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a cell, passed as parent, has no rows beneath it.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DroppedRecordsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

const DroppedRecordsModel::Row& DroppedRecordsModel::RowAt(int shown) const {
  // Turns a place in the table into a row of rows_. Nothing is checked here, so the caller must
  // have the place in range, as data() does.
  return rows_[static_cast<std::size_t>(shown_[static_cast<std::size_t>(shown)])];
}

QVariant DroppedRecordsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& row = RowAt(index.row());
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
  static const char* const kHeaders[] = {"Input offset", "Size", "Class", "Reason", "Who"};
  // Checked before the array is indexed; kHeaders must keep the order of Column.
  if (section < 0 || section >= kColumnCount) return {};
  return QString::fromLatin1(kHeaders[section]);
}

void DroppedRecordsModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= kColumnCount) return;
  // Takes an index into rows_, not a place in the table. Texts compare by rank: kReason is 3 and
  // kClass 2, so the reason's rank is in slot 1.
  auto key = [&](int row) -> qint64 {
    const Row& r = rows_[static_cast<std::size_t>(row)];
    if (column == kInputOffset) return r.inputOffset;
    if (column == kSize) return r.size;
    return r.textRank[static_cast<std::size_t>(column - kClass)];
  };
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Read after the signal above, since views may store persistent indexes, such as the selection,
  // in answer to it.
  const QModelIndexList before = persistentIndexList();
  // The rows behind those indexes are noted now, because shown_ is about to be overwritten.
  std::vector<int> rowsBefore;
  for (const QModelIndex& index : before) rowsBefore.push_back(shown_[index.row()]);
  // In the file's order first, so that equal keys keep it either way.
  std::iota(shown_.begin(), shown_.end(), 0);
  // Descending compares with > instead of reversing the ascending result: sizes 5, 9, 5 give the
  // rows 1, 0, 2, where a reversal would give 1, 2, 0.
  if (order == Qt::AscendingOrder)
    std::stable_sort(shown_.begin(), shown_.end(), [&](int a, int b) { return key(a) < key(b); });
  else
    std::stable_sort(shown_.begin(), shown_.end(), [&](int a, int b) { return key(a) > key(b); });
  // The inverse of shown_, from row to place: shown_ {2, 0, 1} gives place {1, 2, 0}.
  std::vector<int> place(shown_.size());
  for (std::size_t i = 0; i < shown_.size(); ++i) place[shown_[i]] = static_cast<int>(i);
  QModelIndexList after;
  for (std::size_t i = 0; i < rowsBefore.size(); ++i)
    after.push_back(index(place[rowsBefore[i]], before[static_cast<int>(i)].column()));
  // The two lists are paired by position, so after must match before in length and order; a
  // selected record then stays selected at its new place.
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace qel
