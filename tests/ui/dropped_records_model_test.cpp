// The dropped records' table sorts itself: numbers as numbers, the numbers inside its texts too,
// and equal keys in the order of deleted_objects.sds either way.
#include "dropped_records_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel::test {
namespace {

DroppedRecord Record(std::int64_t at, std::int64_t size, std::string reason, std::string who) {
  DroppedRecord r;
  r.inputOffset = at;
  r.size = size;
  r.recordClass = "?AVtShip@@";
  r.reason = std::move(reason);
  r.who = std::move(who);
  return r;
}

// The offsets of the rows in the order the model shows them.
std::vector<qint64> Offsets(const DroppedRecordsModel& model) {
  std::vector<qint64> offsets;
  for (int row = 0; row < model.rowCount(); ++row)
    offsets.push_back(model.data(model.index(row, DroppedRecordsModel::kInputOffset)).toLongLong());
  return offsets;
}

TEST(DroppedRecordsModel, SortsNumbersInsideTextsAsNumbersAndKeepsTiesInFileOrder) {
  const std::vector<DroppedRecord> records = {
      Record(100, 90, "AI character, retention value 13 < 14", "Zed"),
      Record(2000, 120, "ship whose owner id 100000 was not kept", "owner id 100000"),
      Record(30, 90, "AI character, retention value 6 < 14", "ann 2"),
      Record(400, 50, "ship whose owner id 99999 was not kept", "owner id 99999"),
      Record(5, 90, "AI character, retention value 06 < 14", "ann 10"),
  };
  struct Case {
    const char* what;
    DroppedRecordsModel::Column column;
    Qt::SortOrder order;
    std::vector<qint64> offsets;
  } const cases[] = {
      {"offsets as numbers",
       DroppedRecordsModel::kInputOffset,
       Qt::AscendingOrder,
       {5, 30, 100, 400, 2000}},
      {"sizes, ties in file order",
       DroppedRecordsModel::kSize,
       Qt::AscendingOrder,
       {400, 100, 30, 5, 2000}},
      {"sizes descending, ties still in file order",
       DroppedRecordsModel::kSize,
       Qt::DescendingOrder,
       {2000, 100, 30, 5, 400}},
      // 6 and 06 are one number: the file's order decides between them.
      {"retention values as numbers",
       DroppedRecordsModel::kReason,
       Qt::AscendingOrder,
       {30, 5, 100, 400, 2000}},
      {"owner ids as numbers, and a name's number",
       DroppedRecordsModel::kWho,
       Qt::AscendingOrder,
       {100, 30, 5, 400, 2000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DroppedRecordsModel model(DroppedRecordsModel::Decode(records));
    EXPECT_EQ(Offsets(model), (std::vector<qint64>{100, 2000, 30, 400, 5}))
        << "opened in the order of deleted_objects.sds";
    model.sort(c.column, c.order);
    EXPECT_EQ(Offsets(model), c.offsets);
  }
}

}  // namespace
}  // namespace qel::test
