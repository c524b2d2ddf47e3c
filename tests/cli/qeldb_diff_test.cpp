// qeldb diff: a database against itself, against its filter outputs (the proof), against broken
// outputs (each break named), and two campaigns some players apart.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "campaign_generator.h"
#include "database_builder.h"
#include "qeldb_runner.h"
#include "sample_databases.h"
#include "test_parser.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Holds no line end, since it is looked for as the beginning of a line that may go on. The table
// of broken proofs also uses it as the mark of the one case that must succeed.
const std::string kHolds = "every record of OLD is in NEW or DELETED exactly once";

// Reads the whole of standard output as one document, so any text before or after the JSON is a
// failure. It returns a value, which rules out the ASSERT macros: it records the failure and hands
// back an empty object, on which a later at() throws.
Json Parse(const QeldbResult& r) {
  try {
    return Json::parse(r.out);
  } catch (const Json::exception& e) {
    ADD_FAILURE() << "standard output is not one JSON document (" << e.what() << "):\n"
                  << r.out << r.err;
    return Json::object();
  }
}

// The filter pass's outputs of input, in dir.
void Filter(const std::string& input, const fs::path& dir) {
  // The outputs get the fixed names dbout.sds and deleted_objects.sds, which the callers pass on
  // to diff. A failed ASSERT leaves only this function, so the caller still goes on to its own
  // checks.
  const QeldbResult r = Qeldb({"filter", input, "--out", dir.string(), "--quiet"});
  ASSERT_EQ(r.code, 0) << r.err;
}

// The parameter is the name of a sample database, which SampleBytes turns into its bytes.
class DiffOn : public ::testing::TestWithParam<std::string> {};

// Compares a file with itself and checks the totals against two other commands: inventory for the
// number of records, report for the number of players. Agreement between them shows that diff
// neither drops nor merges anything.
TEST_P(DiffOn, ADatabaseWithItselfHoldsEverythingInBoth) {
  TempDir dir;
  const std::string bytes = SampleBytes(GetParam());
  const std::string input = dir.Write("campaign.sds", bytes).string();
  const QeldbResult r = Qeldb({"diff", input, input, "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  const Json doc = Parse(r);
  EXPECT_EQ(doc.at("header_changes"), Json::array());
  std::int64_t bothRecords = 0;
  for (const Json& row : doc.at("classes")) {
    EXPECT_EQ(row.at("only_old").at("records"), 0) << row.dump();
    EXPECT_EQ(row.at("only_new").at("records"), 0) << row.dump();
    // Summed over all classes, because inventory gives the total to compare with. Merging equal
    // records into one would make this sum too small.
    bothRecords += row.at("both").at("records").get<std::int64_t>();
  }
  const Json inventory = Json::parse(Qeldb({"inventory", input, "--json"}).out);
  EXPECT_EQ(bothRecords, inventory.at("records")) << "every record, repeats counted";
  const Json report = Json::parse(Qeldb({"report", input, "--json"}).out);
  const Json& roster = doc.at("roster");
  EXPECT_EQ(roster.at("in_both"), report.at("players").size());
  EXPECT_EQ(roster.at("added"), 0);
  EXPECT_EQ(roster.at("removed"), 0);
  EXPECT_EQ(roster.at("changed"), 0);
}

TEST_P(DiffOn, TheProofHoldsForTheFilterPassOutputs) {
  TempDir dir;
  const std::string input = dir.Write("campaign.sds", SampleBytes(GetParam())).string();
  Filter(input, dir.Path());
  // With --deleted, diff also proves that the outputs account for OLD, and its exit code then
  // depends on that proof. Without --json the verdict is a sentence on standard output, which is
  // searched for below.
  const QeldbResult r = Qeldb({"diff", input, (dir.Path() / "dbout.sds").string(), "--deleted",
                               (dir.Path() / "deleted_objects.sds").string()});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(kHolds), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(SampleDatabases, DiffOn, ::testing::ValuesIn(kSampleDatabases));

TEST(Diff, TheProofHoldsOnGeneratedCampaigns) {
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    sds::GeneratorOptions o;
    o.seed = seed;
    // Gives 40, 50 and 60 players for the seeds 1, 2 and 3, so the campaigns differ in size as
    // well as in content.
    o.players = 30 + 10 * static_cast<std::uint32_t>(seed);
    o.ai = 40;
    o.orphanShips = 5;
    TempDir dir;
    const std::string input = dir.Write("campaign.sds", sds::GenerateCampaign(o).bytes).string();
    Filter(input, dir.Path());
    const QeldbResult r = Qeldb({"diff", input, (dir.Path() / "dbout.sds").string(), "--deleted",
                                 (dir.Path() / "deleted_objects.sds").string(), "--json"});
    EXPECT_EQ(r.code, 0) << "seed " << seed << ": " << r.out;
    EXPECT_EQ(Parse(r).at("proof").at("holds"), true) << "seed " << seed;
  }
}

// Ann (id 1) with two ships, a news story and a ship whose owner (2) is no character: the filter
// pass keeps the header, Ann and her ships, and moves the story and the last ship.
struct SmallCampaign {
  std::string header = sds::HeaderBytes({});
  std::string ann = sds::CharacterRecord({.id = 1, .playerName = "Ann", .account = "ann"});
  // The second argument is the size of the whole record, the 70 and 80 that the expected listings
  // print. Different sizes also keep the two ships of one owner from being equal records.
  std::string ship60 = sds::ShipRecord(1, 60);
  std::string ship70 = sds::ShipRecord(1, 70);
  std::string news = sds::FramedRecord(sds::kNewsTag, std::string(30, 'n'));
  std::string orphan = sds::ShipRecord(2, 80);

  // The kept records come first, so Old() is exactly New() followed by Deleted(). A kept record
  // therefore has the same offset in both files, which lets one offset serve for the OLD and the
  // NEW lines of the expected texts.
  std::string Old() const { return header + ann + ship60 + ship70 + news + orphan; }
  std::string New() const { return header + ann + ship60 + ship70; }
  std::string Deleted() const { return news + orphan; }
  std::size_t At(const std::string& part, const std::string& in) const { return in.find(part); }
};

// Breaks the outputs of a small campaign in one way at a time and compares what the proof prints,
// down to the offset, size and class of each record.
TEST(Diff, EachBreakOfTheProofIsNamed) {
  const SmallCampaign c;
  const std::string old = c.Old();
  const std::size_t ship70At = old.find(c.ship70);
  std::string changed = c.New();
  // Flipping one bit leaves size, class and offset as they were. The record is then missing from
  // the outputs and, as an unknown one, too many in NEW, so a single changed byte counts as two
  // breaks at the same offset.
  changed.back() ^= 1;  // the last byte of the second ship
  sds::HeaderSpec later;
  later.turnsPassed = 5;
  struct Case {
    const char* what;
    std::string neu, deleted;
    std::string lines;  // what the proof prints after its heading
  };
  // The duplicated ship is reported at New().size(), the place of the appended copy: the first
  // copy is matched with the one in OLD. In the last case all records still match, so the line on
  // the header stands alone.
  const Case cases[] = {
      {"the outputs as the pass writes them", c.New(), c.Deleted(), kHolds},
      {"a record removed from DELETED", c.New(), c.orphan,
       "1 records break it; the first 1:\nfile\toffset\tsize\tclass\tproblem\nOLD\t" +
           std::to_string(old.find(c.news)) + "\t" + std::to_string(c.news.size()) +
           "\t?AVtNewsStory@@\tin neither NEW nor DELETED\n"},
      {"a record duplicated into NEW", c.New() + c.ship70, c.Deleted(),
       "1 records break it; the first 1:\nfile\toffset\tsize\tclass\tproblem\nNEW\t" +
           std::to_string(c.New().size()) + "\t70\t?AVtShip@@\tmore often than in OLD\n"},
      {"one byte changed in NEW", changed, c.Deleted(),
       "2 records break it; the first 2:\nfile\toffset\tsize\tclass\tproblem\nOLD\t" +
           std::to_string(ship70At) + "\t70\t?AVtShip@@\tin neither NEW nor DELETED\nNEW\t" +
           std::to_string(ship70At) + "\t70\t?AVtShip@@\tmore often than in OLD\n"},
      {"a header field changed in NEW", sds::HeaderBytes(later) + c.ann + c.ship60 + c.ship70,
       c.Deleted(), "The header bytes of NEW differ from OLD's\n"},
  };
  for (const Case& k : cases) {
    TempDir dir;
    const std::string oldPath = dir.Write("old.sds", old).string();
    const std::string newPath = dir.Write("dbout.sds", k.neu).string();
    const std::string deletedPath = dir.Write("deleted_objects.sds", k.deleted).string();
    const QeldbResult r = Qeldb({"diff", oldPath, newPath, "--deleted", deletedPath});
    const bool holds = k.lines == kHolds;
    // A broken proof gives exit code 1, the same code as an input that cannot be read, so the
    // printed text is needed to tell which of them happened.
    EXPECT_EQ(r.code, holds ? 0 : 1) << k.what << "\n" << r.out << r.err;
    const std::size_t proof = r.out.find("== Proof ==\n");
    ASSERT_NE(proof, std::string::npos) << k.what << "\n" << r.out;
    // The heading with its line end is 12 characters long. What follows runs to the end of
    // standard output, so a broken proof, compared exactly below, must be the last thing printed.
    const std::string printed = r.out.substr(proof + 12);
    if (holds)
      EXPECT_EQ(printed.rfind(kHolds, 0), 0u) << k.what << "\n" << printed;
    else
      EXPECT_EQ(printed, k.lines) << k.what;
    EXPECT_EQ(ReadWholeFile(oldPath), old) << k.what << ": the inputs are never written";
  }
}

// Without --deleted there is no proof to fail, so files that differ still give exit code 0. NEW
// here has another header, lacks the news story and the ownerless ship, and holds ship 70 twice.
TEST(Diff, TheHeaderFieldsThatDifferAndTheRecordsInOneAlone) {
  const SmallCampaign c;
  sds::HeaderSpec later;
  later.turnsPassed = 5;
  TempDir dir;
  const std::string oldPath = dir.Write("old.sds", c.Old()).string();
  const std::string newPath =
      dir.Write("new.sds", sds::HeaderBytes(later) + c.ann + c.ship60 + c.ship70 + c.ship70)
          .string();
  const QeldbResult r = Qeldb({"diff", oldPath, newPath, "--list"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("== Campaign header ==\nturns_passed: 0 -> 5\n"), std::string::npos)
      << r.out;
  const std::string old = c.Old();
  // The rows of OLD come before those of NEW. A news story has no owner, so its last column is
  // empty, but the tab before it stays. The surplus ship 70 is expected at c.New().size(), which
  // is right only because changing turnsPassed does not change the length of the header.
  const std::string listed = "== Records only in one ==\nfile\toffset\tsize\tclass\twho\nOLD\t" +
                             std::to_string(old.find(c.news)) + "\t" +
                             std::to_string(c.news.size()) + "\t?AVtNewsStory@@\t\nOLD\t" +
                             std::to_string(old.find(c.orphan)) +
                             "\t80\t?AVtShip@@\towner id 2\nNEW\t" +
                             std::to_string(c.New().size()) + "\t70\t?AVtShip@@\towner id 1\n";
  EXPECT_NE(r.out.find(listed), std::string::npos) << r.out;
}

TEST(Diff, TheRosterChangesOfTwoCampaignsSomePlayersApart) {
  const std::string header = sds::HeaderBytes({});
  // The last argument is a number of ships, turned into that many equal entries, because the
  // roster compares only how many there are.
  const auto human = [](std::uint32_t id, const char* account, std::uint32_t prestige,
                        std::uint32_t life, std::uint32_t glicko, std::size_t ships) {
    return sds::CharacterRecord({.id = id,
                                 .ships = std::vector<sds::ShipEntry>(ships, {"Fighter", "Ship"}),
                                 .glicko = glicko,
                                 .curPrestige = prestige,
                                 .lifePrestige = life,
                                 .account = account});
  };
  // Ann changes, Ben stays the same, Cy is only in OLD and Dee only in NEW, so each kind of roster
  // entry occurs once.
  const std::string old = header + human(1, "ann", 10, 20, 1500, 1) +
                          human(2, "ben", 3, 3, 1400, 1) + human(3, "cy", 1, 1, 1300, 1);
  const std::string neu = header + human(1, "ANN", 15, 25, 1510, 2) +
                          human(2, "ben", 3, 3, 1400, 1) + human(4, "dee", 7, 7, 1450, 1);
  TempDir dir;
  const QeldbResult r = Qeldb({"diff", dir.Write("old.sds", old).string(),
                               dir.Write("new.sds", neu).string(), "--json", "--list"});
  ASSERT_EQ(r.code, 0) << r.err;
  const Json roster = Parse(r).at("roster");
  EXPECT_EQ(roster.at("added"), 1);
  EXPECT_EQ(roster.at("removed"), 1);
  EXPECT_EQ(roster.at("in_both"), 2) << "account names match without regard to letter case";
  EXPECT_EQ(roster.at("changed"), 1);
  // NEW minus OLD for Ann: 15 - 10, 25 - 20, 1510 - 1500 and 2 - 1. Ben adds nothing, so the sum
  // over both accounts equals her change alone.
  const Json change = {{"cur_prestige", 5}, {"life_prestige", 5}, {"glicko", 10}, {"ship_cnt", 1}};
  EXPECT_EQ(roster.at("change_in_both"), change);
  // The account is spelled as in NEW. The keys of an ordered_json compare in order too, so these
  // two must stand before the four numbers that update() appends.
  Json ann = {{"account", "ANN"}, {"change", "changed"}};
  ann.update(change);
  const Json accounts = roster.at("accounts");
  // Ben is in both files unchanged and is not listed, which leaves three entries. The ASSERT
  // protects the indexing below.
  ASSERT_EQ(accounts.size(), 3u) << accounts.dump();
  EXPECT_EQ(accounts[0].at("account"), "cy");
  EXPECT_EQ(accounts[0].at("change"), "removed");
  EXPECT_EQ(accounts[1], ann);
  EXPECT_EQ(accounts[2].at("account"), "dee");
  EXPECT_EQ(accounts[2].at("change"), "added");
  // OLD has nothing to subtract for an added account, so the change is its full value, 7.
  EXPECT_EQ(accounts[2].at("cur_prestige"), 7);
}

// The same seed with 40 and then 44 players. How many accounts the two campaigns share is left
// open: the test asks only that removed plus in_both gives the accounts of OLD, and added plus
// in_both those of NEW.
TEST(Diff, GeneratedCampaignsAFewPlayersApartAccountForEveryAccount) {
  sds::GeneratorOptions o;
  o.seed = 5;
  o.players = 40;
  TempDir dir;
  const std::string oldPath = dir.Write("old.sds", sds::GenerateCampaign(o).bytes).string();
  o.players = 44;
  const std::string newPath = dir.Write("new.sds", sds::GenerateCampaign(o).bytes).string();
  const Json roster = Parse(Qeldb({"diff", oldPath, newPath, "--json"})).at("roster");
  const auto accounts = [](const std::string& path) {
    return Json::parse(Qeldb({"report", path, "--json"}).out).at("players").size();
  };
  EXPECT_EQ(roster.at("removed").get<std::size_t>() + roster.at("in_both").get<std::size_t>(),
            accounts(oldPath));
  EXPECT_EQ(roster.at("added").get<std::size_t>() + roster.at("in_both").get<std::size_t>(),
            accounts(newPath));
}

// The filter pass refuses a tag length of 0, and the full parse's walk, going on after that
// record, cannot go past a size of 0: the comparison covers the records before it, says so, and
// cannot prove anything.
TEST(Diff, AWalkThatCannotGoOnComparesWhatWasFramedAndSaysSo) {
  const SmallCampaign c;
  // The size 20 covers the 4 bytes of the tag length and the 16 filler bytes, so the walk can step
  // over this record and reach the next.
  const std::string framed = c.header + c.ann + sds::RawFrame(20, 0, "", std::string(16, 'x'));
  // The record with size 0 starts at framed.size(), the offset expected in both messages below.
  // The ship after it is never reached.
  const std::string broken = framed + sds::Le32(1) + sds::Le32(0) + c.ship60;
  TempDir dir;
  const std::string oldPath = dir.Write("old.sds", broken).string();
  const std::string newPath = dir.Write("new.sds", c.New()).string();
  const QeldbResult r = Qeldb({"diff", oldPath, newPath});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find(oldPath + ": byte " + std::to_string(framed.size()) +
                       ": record size is 0; the walk cannot go on\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("OLD: the filter pass would refuse it ("), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("compared up to byte " + std::to_string(framed.size()) +
                       ", where its walk stopped"),
            std::string::npos)
      << r.out;
  // DELETED holds bare records without a header, so an empty file is a valid one. The exit code 1
  // comes from OLD, whose walk stopped early, though the plain comparison of the same files ended
  // with 0.
  const QeldbResult proof =
      Qeldb({"diff", oldPath, newPath, "--deleted", dir.Write("deleted.sds", "").string()});
  EXPECT_EQ(proof.code, 1);
  EXPECT_NE(proof.out.find("Not every file could be walked to its end\n"), std::string::npos)
      << proof.out;
}

TEST(Diff, StandardInputStandsForOneFileAlone) {
  const SmallCampaign c;
  TempDir dir;
  const std::string path = dir.Write("old.sds", c.Old()).string();
  // The second argument of Qeldb is what the program gets on standard input.
  const QeldbResult piped = Qeldb({"diff", "-", path, "--json"}, c.Old());
  EXPECT_EQ(piped.code, 0) << piped.err;
  EXPECT_EQ(Parse(piped).at("old").at("file"), "(standard input)");
  const QeldbResult twice = Qeldb({"diff", "-", "-"}, c.Old());
  // Standard input can be read only once, so a second "-" is refused as a usage error, with code 2
  // instead of the 1 used for bad files and broken proofs.
  EXPECT_EQ(twice.code, 2);
  EXPECT_NE(twice.err.find("only one of OLD, NEW and DELETED may be standard input"),
            std::string::npos)
      << twice.err;
}

}  // namespace
}  // namespace qel::test
