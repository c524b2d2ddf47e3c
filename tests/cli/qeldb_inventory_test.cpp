// qeldb inventory: totals that add up to the file and agree with the dry run, and the spread of
// sizes and ships on a database small enough to count by hand.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "database_builder.h"
#include "qeldb_runner.h"
#include "sample_databases.h"
#include "test_parser.h"

namespace qel::test {
namespace {

using Json = nlohmann::ordered_json;

// A wrong exit code or text that is not JSON is recorded as a failure, and the empty object makes
// the caller's first at() throw, which ends the test. Only standard output is parsed, so warnings
// on standard error do no harm.
Json Parse(const QeldbResult& r) {
  EXPECT_EQ(r.code, 0) << r.err;
  try {
    return Json::parse(r.out);
  } catch (const Json::exception& e) {
    ADD_FAILURE() << "standard output is not one JSON document (" << e.what() << "):\n" << r.out;
    return Json::object();
  }
}

// at() throws where a row lacks the field, so a renamed field fails the test instead of adding
// nothing.
std::int64_t Sum(const Json& rows, const char* field) {
  std::int64_t sum = 0;
  for (const Json& row : rows) sum += row.at(field).get<std::int64_t>();
  return sum;
}

class InventoryOn : public ::testing::TestWithParam<std::string> {};

TEST_P(InventoryOn, TotalsAddUpToTheFileAndAgreeWithTheDryRun) {
  TempDir dir;
  const std::string bytes = SampleBytes(GetParam());
  const std::string input = dir.Write("campaign.sds", bytes).string();
  const Json inv = Parse(Qeldb({"inventory", input, "--json"}));
  const Json dry =
      Parse(Qeldb({"filter", input, "--dry-run", "--json", "--out", dir.Path().string()}));
  const auto size = static_cast<std::int64_t>(bytes.size());

  // The header has a row of its own here, which is why the bytes reach the full file size and the
  // record sum below is one too high.
  const Json& classes = inv.at("classes");
  EXPECT_EQ(Sum(classes, "bytes"), size) << "the class rows hold every byte of the file";
  EXPECT_EQ(inv.at("bytes"), size);
  const std::int64_t records = dry.at("kept").at("records").get<std::int64_t>() +
                               dry.at("dropped").at("records").get<std::int64_t>();
  EXPECT_EQ(Sum(classes, "records") - 1, records) << "every record once, and the header";
  EXPECT_EQ(inv.at("records"), records);
  for (const Json& row : classes) {
    EXPECT_LE(row.at("smallest"), row.at("median")) << row.dump();
    EXPECT_LE(row.at("median"), row.at("largest")) << row.dump();
  }

  // The header is in the kept group as well: one is taken off the records but nothing off the
  // bytes, because the dry run's kept bytes include it.
  const Json& kept = inv.at("groups").at("kept");
  const Json& dropped = inv.at("groups").at("dropped");
  EXPECT_EQ(Sum(kept, "bytes") + Sum(dropped, "bytes"), size);
  EXPECT_EQ(Sum(kept, "records") - 1, dry.at("kept").at("records"));
  EXPECT_EQ(Sum(kept, "bytes"), dry.at("kept").at("bytes"));
  for (const Json& reason : dropped) {
    // Looking the reason up with at() also demands that both commands spell it alike.
    const Json& same = dry.at("by_reason").at(reason.at("reason").get<std::string>());
    EXPECT_EQ(reason.at("records"), same.at("records")) << reason.dump();
    EXPECT_EQ(reason.at("bytes"), same.at("bytes")) << reason.dump();
  }

  const Json& largest = inv.at("largest");
  // Without --top the list stops at 10, or at the number of records in a smaller file.
  EXPECT_EQ(largest.size(), std::min<std::size_t>(10, static_cast<std::size_t>(records)));
  for (std::size_t i = 1; i < largest.size(); ++i)
    EXPECT_GE(largest[i - 1].at("size"), largest[i].at("size"));
  // The header row is skipped below, since the header is not a record and has no place in the
  // largest list.
  std::int64_t largestRecord = 0;
  for (const Json& row : classes)
    if (row.at("row") != "header")
      largestRecord = std::max<std::int64_t>(largestRecord, row.at("largest"));
  if (!largest.empty()) {
    EXPECT_EQ(largest[0].at("size"), largestRecord);
  }

  const Json& owners = inv.at("ships_per_owner");
  // The bands must neither miss a character nor count one twice.
  EXPECT_EQ(Sum(owners.at("bands"), "characters"), owners.at("characters"));
}

INSTANTIATE_TEST_SUITE_P(SampleDatabases, InventoryOn, ::testing::ValuesIn(kSampleDatabases));

// A header, then: Alice (id 7) with ships of 60, 70, 80 and 200 bytes; Bob (id 8) with none of
// his; an AI below retention 14 (id 9) with one; a ship of an owner no character has (99); a
// record of a class the reader does not know; a character whose ship count is 0, which cannot be
// decoded.
std::string CountedByHand() {
  std::string db = sds::HeaderBytes({});
  db += sds::CharacterRecord({.id = 7, .playerName = "Alice", .account = "alice"});
  // These add up to 60 + 70 + 80 + 200 = 410 bytes, the figure expected in Alice's row of the top
  // list.
  for (const std::size_t size : {60u, 70u, 80u, 200u}) db += sds::ShipRecord(7, size);
  db += sds::CharacterRecord({.id = 8, .playerName = "Bob", .account = "bob"});
  db += sds::CharacterRecord({.id = 9, .retention = 3, .playerName = "Drone", .human = false});
  db += sds::ShipRecord(9, 90);
  db += sds::ShipRecord(99, 100);
  db += sds::FramedRecord(".?AVtAuction@@", std::string(20, 'a'));
  db += sds::CharacterRecord({.id = 10, .ships = {}, .shipCount = 0});
  return db;
}

TEST(Inventory, SpreadOfSizesAndShipsCountedByHand) {
  TempDir dir;
  const std::string input = dir.Write("campaign.sds", CountedByHand()).string();
  const Json inv = Parse(Qeldb({"inventory", input, "--json", "--top", "3"}));

  std::map<std::string, Json> rows;
  // Rows without a class, such as error_objects, are keyed by their row name.
  for (const Json& row : inv.at("classes"))
    rows[row.at("class").is_null() ? row.at("row").get<std::string>()
                                   : row.at("class").get<std::string>()] = row;
  const Json& ships = rows["?AVtShip@@"];
  // The ships the filter would drop count too: sorted, the six sizes are 60, 70, 80, 90, 100, 200,
  // so the third is the median.
  EXPECT_EQ(ships.at("records"), 6);
  EXPECT_EQ(ships.at("bytes"), 60 + 70 + 80 + 200 + 90 + 100);
  EXPECT_EQ(ships.at("smallest"), 60);
  EXPECT_EQ(ships.at("median"), 80) << "the lower of the two middle sizes of six";
  EXPECT_EQ(ships.at("largest"), 200);
  EXPECT_EQ(rows["?AVtAuction@@"].at("records"), 1) << "an unknown tag has a row of its own";
  EXPECT_EQ(rows["?AVtServCharacter@@"].at("records"), 3);
  EXPECT_EQ(rows["error_objects"].at("records"), 1) << "the character that cannot be decoded";

  EXPECT_EQ(inv.at("largest").size(), 3u);
  const Json& ai = inv.at("largest")[0];
  EXPECT_EQ(ai.at("class"), "?AVtServCharacter@@");

  const Json& owners = inv.at("ships_per_owner");
  EXPECT_EQ(owners.at("characters"), 3) << "ids 7, 8, 9; the undecoded one has no id known";
  // Bob has no ship, Drone one and Alice four, which puts one character in each of the first three
  // bands; bands not named in this map are not looked at.
  const std::map<std::string, int> bands = {{"0", 1}, {"1", 1}, {"2-4", 1}, {"5-9", 0}};
  for (const Json& band : owners.at("bands"))
    if (bands.count(band.at("ships"))) {
      EXPECT_EQ(band.at("characters"), bands.at(band.at("ships"))) << band.dump();
    }
  // The ship of owner 99. Drone's ship does not count here, although its owner is a dropped
  // character.
  EXPECT_EQ(owners.at("ships_without_character"), 1);
  const Json& top = owners.at("top");
  ASSERT_EQ(top.size(), 3u);
  // The top list goes by number of ships, then by bytes. Json is ordered_json, whose objects are
  // equal only with their keys in the same order, so this line also fixes the order of the fields.
  EXPECT_EQ(top[0], Json({{"owner_id", 7}, {"name", "Alice"}, {"ships", 4}, {"bytes", 410}}));
  EXPECT_EQ(top[1].at("owner_id"), 99) << "one ship of 100 bytes before one of 90";
  EXPECT_EQ(top[1].at("name"), "");
  EXPECT_EQ(top[2].at("name"), "") << "a dropped AI character gives no name: " << top[2].dump();
}

TEST(Inventory, AFileTheFilterPassRefusesIsFramedAsTheFullParseFramesItWithoutGroups) {
  TempDir dir;
  // The frame of size 40000 stands between two good ships. The filter pass would refuse the file,
  // but inventory must still exit with 0, which Parse checks, and leave out only the groups.
  const std::string db = sds::HeaderBytes({}) + sds::ShipRecord(1, 80) +
                         sds::RawFrame(40000, 11, ".?AVtShip@@", "") + sds::ShipRecord(1, 80);
  const std::string input = dir.Write("campaign.sds", db).string();
  const QeldbResult r = Qeldb({"inventory", input, "--json"});
  const Json inv = Parse(r);
  EXPECT_EQ(inv.at("groups"), nullptr);
  EXPECT_NE(inv.at("groups_left_out").get<std::string>().find("over 32767"), std::string::npos)
      << inv.at("groups_left_out");
  // The bytes of the bad frame must turn up in some row too, or the sum would fall short of the
  // file.
  EXPECT_EQ(Sum(inv.at("classes"), "bytes"), static_cast<std::int64_t>(db.size()));
  EXPECT_NE(r.err.find("warning: record size 40000 is over 32767"), std::string::npos) << r.err;
  const QeldbResult text = Qeldb({"inventory", input});
  EXPECT_NE(text.out.find("Left out: the filter pass would refuse the file"), std::string::npos)
      << text.out;
}

}  // namespace
}  // namespace qel::test
