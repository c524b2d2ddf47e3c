// qeldb --json: one document on standard output that parses back to what the panes, the
// statistics, the player export and the manifest hold, texts in UTF-8.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "database_builder.h"
#include "filter_preview.h"
#include "qeldb_runner.h"
#include "sample_databases.h"
#include "test_parser.h"
#include "windows1252_text.h"

namespace qel::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Runs qeldb with --json and holds the parsed document against what the same program prints or
// writes without it. The two parameterised tests put each sample database into a temporary folder,
// then rebuild the panes, the player export and the manifest from the document's fields, so that a
// change on either side alone fails. The other tests build small headers and characters and
// compare the document with literal JSON. Json is ordered_json, whose objects compare as
// sequences, so the order of the fields counts in every comparison of whole objects.
const std::string kClosing =
    "Saved to dbout.sds.  You must now manually deduct the deleted objects from the object "
    "count, rename the file and place it in the autosave folder then start up the server.\n";

// Json::parse refuses text after the first value, so a stray line on standard output fails here as
// well. The failure is recorded without leaving the test. The null returned then lets a caller
// stop at its is_object check or fail its comparison, and no exception escapes.
Json Parse(const std::string& text) {
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {
    ADD_FAILURE() << "standard output is not one JSON document (" << e.what() << "):\n" << text;
    return nullptr;
  }
}

// A string is returned bare, since dump would add quotes and escape its line ends. Other values
// take their JSON spelling: the number 1500 gives "1500".
std::string Text(const Json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

// The campaign pane as the header decoder writes it, from the document's fields.
std::string CampaignPane(const Json& c) {
  // The lead text has no label. Each later field puts CR LF in front of itself, so the pane ends
  // without a line end.
  std::string text = Text(c.at("lead_text"));
  // The fields are fetched with at, so one missing from the document throws and fails the test.
  const auto line = [&](const std::string& label, const Json& value) {
    text += "\r\n" + label + ": " + Text(value);
  };
  line("Campaign Name", c.at("campaign_name"));
  line("Campaign Description", c.at("campaign_description"));
  line("Early Map Name", c.at("early_map_name"));
  line("Mid Map Name", c.at("mid_map_name"));
  line("Late Map Name", c.at("late_map_name"));
  // The document has no field for the count; it comes from the array's size. Missions "One" and
  // "Two: B" give "Number of Missions: 2", "Mission1: One" and "Mission2: Two: B".
  line("Number of Missions", c.at("missions").size());
  for (std::size_t i = 0; i < c.at("missions").size(); ++i)
    line("Mission" + std::to_string(i + 1), c.at("missions")[i]);
  line("Number of Races Available", c.at("races").size());
  for (std::size_t i = 0; i < c.at("races").size(); ++i)
    line("Race" + std::to_string(i + 1), c.at("races")[i]);
  // The labels must match the pane's letter for letter, this spelling included, because the whole
  // text is compared.
  line("Unknown Blcok", c.at("unknown_block"));
  line("Campaign Name (Repeated)", c.at("campaign_name_repeated"));
  line("Turns Passed", c.at("turns_passed"));
  line("Starting Year", c.at("starting_year"));
  line("Total Accounts Made", c.at("total_accounts_made"));
  line("Total Accounts Allowed", c.at("total_accounts_allowed"));
  line("Num Players logged in", c.at("players_logged_in"));
  line("Num Players logged in Max", c.at("players_logged_in_max"));
  line("Server Version", c.at("server_version"));
  line("Server Version (repeated)", c.at("server_version_repeated"));
  return text;
}

// Holds no state: the parameter names the sample database whose bytes SampleBytes returns.
class JsonOn : public ::testing::TestWithParam<std::string> {};

TEST_P(JsonOn, TheReportHoldsWhatThePanesAndTheExportHold) {
  TempDir dir;
  const std::string input = dir.Write("campaign.sds", SampleBytes(GetParam())).string();
  const QeldbResult r = Qeldb({"report", input, "--json"});
  ASSERT_EQ(r.code, 0) << r.err;
  // Not const, because operator[] on a const object requires the key to exist. Here a missing
  // field reads as null and fails its comparison.
  Json doc = Parse(r.out);
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(doc["format"], 1);
  EXPECT_EQ(doc["command"], "report");
  // A single pane is compared in its own CR LF form, and its Windows-1252 bytes are turned into
  // UTF-8 to match the document's texts.
  const auto pane = [&](const char* name) {
    return Windows1252ToUtf8(Qeldb({"report", input, "--pane", name}).out);
  };
  EXPECT_EQ(CampaignPane(doc["campaign"]), pane("campaign"))
      << "the campaign's fields are not the pane's";

  Json& counts = doc["counts"];
  EXPECT_EQ("Character objects: " + Text(counts["characters"]) + "\r\nAI char objects: " +
                Text(counts["ai_characters"]) + "\r\nShip objects: " + Text(counts["ships"]) +
                "\r\nError objects: " + Text(counts["error_objects"]),
            pane("statistics"))
      << "the counts are not the statistics pane's";

  // Every player's fields, named and ordered as the export's columns.
  const auto exported = dir.Path() / "players.xls";
  // Without --format the export is tab-separated text, whatever the file's extension suggests.
  ASSERT_EQ(Qeldb({"players", input, "--out", exported.string()}).code, 0);
  const std::string exportText = Windows1252ToUtf8(ReadWholeFile(exported));
  // Starts from the export's own column line; the 2 keeps its CR LF. With no players nothing is
  // added, and the export must then be that line alone.
  std::string rebuilt = exportText.substr(0, exportText.find("\r\n") + 2);
  for (const Json& player : doc["players"]) {
    std::string columns, values;
    for (const auto& [key, value] : player.items()) {
      columns += (columns.empty() ? "" : "\t") + key;
      values += (values.empty() ? "" : "\t") + Text(value);
    }
    // Only the first line of rebuilt is compared, so the rows already appended do not matter.
    // Names and order must both agree.
    EXPECT_EQ(columns + "\r\n", rebuilt.substr(0, rebuilt.find("\r\n") + 2))
        << "a player's fields are not the export's columns";
    rebuilt += values + "\r\n";
  }
  EXPECT_EQ(rebuilt, exportText) << "the roster is not the player export's";

  std::int64_t held = 0;
  // Each entry counts the AI characters with one retention value. A value left out of the list
  // makes the sum fall short of the total.
  for (const Json& value : doc["retention"]["by_value"])
    held += value.at("ai_characters").get<std::int64_t>();
  EXPECT_EQ(held, counts["ai_characters"]) << "the retention values do not cover every AI";
  // The report's forecast is checked against the filter's own count. A reason missing from
  // by_reason would read as null, which does not equal a number, not even 0.
  Json dry =
      Parse(Qeldb({"filter", input, "--dry-run", "--json", "--out", dir.Path().string()}).out);
  EXPECT_EQ(doc["retention"]["dropped_by_filter_pass"], dry["by_reason"]["AI character"]["records"])
      << "the report foresees another number of AI characters dropped than the filter pass drops";
}

TEST_P(JsonOn, TheFilterPassHoldsTheStatisticsAndTheManifestAndItsDryRunTheSame) {
  TempDir dir;
  const std::string input = dir.Write("campaign.sds", SampleBytes(GetParam())).string();
  // Both passes write a dbout.sds. With one folder the second would replace the first, and the
  // later comparison would read the same file twice.
  const fs::path real = dir.Path() / "real";
  const fs::path plain = dir.Path() / "plain";
  fs::create_directory(real);
  fs::create_directory(plain);

  const QeldbResult r = Qeldb({"filter", input, "--json", "--out", real.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  // The closing message has to go to standard error, since on standard output it would break the
  // single JSON document.
  EXPECT_NE(r.err.find(kClosing), std::string::npos)
      << "the design's boxes no longer reach standard error:\n"
      << r.err;
  Json doc = Parse(r.out);
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(doc["format"], 1);
  EXPECT_EQ(doc["dry_run"], false);

  const QeldbResult text = Qeldb({"filter", input, "--out", plain.string(), "--quiet"});
  ASSERT_EQ(text.code, 0) << text.err;
  Json& s = doc["statistics"];
  // The cut falls before the line end that precedes "Deleted Object Count", so the compared part
  // ends with the REMOVED number and no LF.
  EXPECT_EQ(text.out.substr(0, text.out.find("\nDeleted Object Count: ")),
            "Campaign objects (not accurate): " + Text(s["campaign_objects"]) +
                "\nHuman Character Objects: " + Text(s["human_characters"]) +
                "\nAI Character Objects: " + Text(s["ai_characters"]) + "\nShip Objects: " +
                Text(s["ships"]) + "\nOther (Auction etc.. ): " + Text(s["other"]) +
                "\n\nREMOVED: " + Text(s["removed"]))
      << "the statistics are not the pane's (plain output: LF line ends)";
  // The line ends around the block pin the numbers: without the last one, a ship count of 12 would
  // also match 120.
  EXPECT_NE(text.out.find("\nDeleted Object Count: " + Text(doc["objects_to_deduct"]) +
                          "\nDeleted Char Count: " + Text(s["removed"]) +
                          "\nDeleted Ship Count: " + Text(doc["ships_pruned"]) + "\n"),
            std::string::npos)
      << "the counts to deduct are not the window's:\n"
      << text.out;

  // The manifest is read without conversion, so its texts must already be in UTF-8. The text
  // columns pass through EscapeField as in the file, while the offsets and the size are written
  // plainly.
  std::string manifest = "deleted_offset\tinput_offset\tsize\tclass\treason\twho\n";
  for (Json& d : doc["dropped_records"])
    manifest += Text(d["deleted_offset"]) + '\t' + Text(d["input_offset"]) + '\t' +
                Text(d["size"]) + '\t' + EscapeField(Text(d["class"])) + '\t' +
                EscapeField(Text(d["reason"])) + '\t' + EscapeField(Text(d["who"])) + '\n';
  EXPECT_EQ(manifest, ReadWholeFile(real / "deleted_objects.tsv"))
      << "the dropped records are not the manifest's";
  // Compared as a whole object, so a further field in "dropped" fails too. The bytes are the size
  // of the file that holds the dropped records.
  EXPECT_EQ(doc["dropped"], Json({{"records", doc["dropped_records"].size()},
                                  {"bytes", fs::file_size(real / "deleted_objects.sds")}}));
  EXPECT_EQ(doc["kept"]["bytes"], fs::file_size(real / "dbout.sds"));
  EXPECT_EQ(ReadWholeFile(real / "dbout.sds"), ReadWholeFile(plain / "dbout.sds"))
      << "with --json the pass wrote another dbout.sds";

  // This run names another output folder than the real pass, so the two documents can agree only
  // if neither mentions the folder.
  const QeldbResult dry = Qeldb({"filter", input, "--json", "--dry-run", "--out", plain.string()});
  ASSERT_EQ(dry.code, 0) << dry.err;
  Json dryDoc = Parse(dry.out);
  EXPECT_EQ(dryDoc["dry_run"], true);
  EXPECT_EQ(dryDoc["commit_pending"], false);
  // Both marks leave the dry run's document, but only dry_run leaves the real one. A real pass
  // whose document carried commit_pending would therefore fail the comparison.
  dryDoc.erase("dry_run");
  dryDoc.erase("commit_pending");
  doc.erase("dry_run");
  EXPECT_EQ(dryDoc, doc) << "the dry run's document is not the real pass's:\n"
                         << dryDoc.dump(1) << "\n"
                         << doc.dump(1);
}

// Each entry of kSampleDatabases runs both tests above.
INSTANTIATE_TEST_SUITE_P(Databases, JsonOn, ::testing::ValuesIn(kSampleDatabases));

TEST(QeldbJson, TextsOfTheFileComeOutInUtf8) {
  sds::HeaderSpec h;
  // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so it tells the
  // two decodings apart.
  h.leadText = "Save \x80";
  // A hex escape takes in every hex digit that follows it; the space ends this one after E9.
  h.campaignName = "Caf\xE9 Wars";
  h.description = "Line one\r\nLine: two";
  // The middle map is left unset and is expected below as an empty text, not as a missing field.
  h.earlyMap = "Early";
  h.lateMap = "Late";
  h.missions = {"One", "Two: B"};
  h.races = {4, 7};
  h.unknownBlock = 9;
  h.campaignNameRepeated = "Again";
  h.turnsPassed = 42;
  h.startingYear = 2450;
  h.accountsMade = 17;
  h.accountsAllowed = 500;
  h.playersLoggedIn = 3;
  h.playersLoggedInMax = 12;
  h.serverVersion = "7.0";
  h.serverVersionRepeated = "7.1";
  TempDir dir;
  const std::string file =
      dir.Write("c.sds",
                sds::DatabaseBuilder()
                    .Header(h)
                    .Character({.id = 1,
                                .ships = {{"Kite", "Wing\x99"}},
                                .playerName = "M\xFCller",
                                .glicko = 1500,
                                .account = "m\x9Aller",
                                .ip = "10.0.0.2"})
                    .Character({.id = 2, .retention = 3, .playerName = "Jos\xE9", .human = false})
                    .Bytes())
          .string();
  Json report = Parse(Qeldb({"report", file, "--json"}).out);
  EXPECT_EQ(report["campaign"], Json::parse(R"({
    "lead_text": "Save \u20ac", "campaign_name": "Caf\u00e9 Wars",
    "campaign_description": "Line one\r\nLine: two", "early_map_name": "Early",
    "mid_map_name": "", "late_map_name": "Late", "missions": ["One", "Two: B"], "races": [4, 7],
    "unknown_block": 9, "campaign_name_repeated": "Again", "turns_passed": 42,
    "starting_year": 2450, "total_accounts_made": 17, "total_accounts_allowed": 500,
    "players_logged_in": 3, "players_logged_in_max": 12, "server_version": "7.0",
    "server_version_repeated": "7.1"})"))
      << report["campaign"].dump(1);
  // One row is expected from two characters: the one built with .human = false is not in the
  // roster. The unused second and third ships keep their fields, with empty texts.
  EXPECT_EQ(report["players"], Json::parse(R"([{
    "account_name": "m\u0161ller", "cur_prestige": 0, "glicko": 1500, "ip": "10.0.0.2",
    "life_prestige": 0, "num_accounts": 1, "player_name": "M\u00fcller", "race": "Draketh",
    "ship1_name": "Wing\u2122", "ship1_type": "Kite", "ship2_name": "", "ship2_type": "",
    "ship3_name": "", "ship3_type": "", "ship_cnt": 1}])"))
      << report["players"].dump(1);

  Json filter =
      Parse(Qeldb({"filter", file, "--json", "--dry-run", "--out", dir.Path().string()}).out);
  // The AI character is the one record dropped. The size is asserted first so that the index below
  // refers to a real entry.
  ASSERT_EQ(filter["dropped_records"].size(), 1u) << filter.dump(1);
  EXPECT_EQ(filter["dropped_records"][0]["who"], "Jos\u00e9");

  sds::HeaderSpec none;  // no missions, no races, every text but the name empty
  const std::string bare = dir.Write("bare.sds", sds::HeaderBytes(none)).string();
  // The campaign is copied out of the temporary document, which is gone after this statement.
  // Empty lists must come out as [], since a missing field would read as null and differ.
  Json c = Parse(Qeldb({"report", bare, "--json"}).out)["campaign"];
  EXPECT_EQ(c["missions"], Json::array());
  EXPECT_EQ(c["races"], Json::array());
  EXPECT_EQ(c["unknown_block"], 0);
  EXPECT_EQ(c["server_version_repeated"], "");
}

// Texts that hold line ends and other fields' labels: the campaign holds every field exactly as
// the header does, the dry run's the same, and the pane is still those fields under their labels.
TEST(QeldbJson, TheCampaignHoldsEachTextOfTheHeaderWhateverItHolds) {
  // Pairs a change to the built header with the JSON it must lead to.
  struct Row {
    const char* what;
    std::function<void(sds::HeaderSpec&)> set;
    Json fields;  // the fields that differ from the header left as built
  } rows[] = {
      {"a campaign name holding CR LF and the next field's label",
       [](sds::HeaderSpec& h) {
         // The pane now shows two "Campaign Description" lines, "injected" before "Real". Fields
         // read back out of the pane's text could take the wrong one; the document must give
         // "Real".
         h.campaignName = "X\r\nCampaign Description: injected";
         h.description = "Real";
       },
       {{"campaign_name", "X\r\nCampaign Description: injected"},
        {"campaign_description", "Real"}}},
      {"a lead text holding the campaign name's label",
       [](sds::HeaderSpec& h) {
         // Here the false label stands before the real one, as the lead text opens the pane.
         h.leadText = "Save\r\nCampaign Name: Fake";
         h.campaignName = "Real";
       },
       {{"lead_text", "Save\r\nCampaign Name: Fake"}, {"campaign_name", "Real"}}},
      {"the last mission's name holding the race count's label and a number",
       [](sds::HeaderSpec& h) {
         // The pane shows a race count of 5 inside the mission's name and then the true count of
         // 1.
         h.missions = {"A\r\nNumber of Races Available: 5"};
         h.races = {2};
       },
       {{"missions", Json::array({"A\r\nNumber of Races Available: 5"})},
        {"races", Json::array({2})}}},
      {"a server version holding the repeated one's label, in Windows-1252",
       [](sds::HeaderSpec& h) {
         h.serverVersion = "7.0\r\nServer Version (repeated): \x80";
         h.serverVersionRepeated = "7.1";
       },
       {{"server_version", "7.0\r\nServer Version (repeated): \xE2\x82\xAC"},
        {"server_version_repeated", "7.1"}}},
  };
  // Mirrors a default HeaderSpec, so a changed default there needs the same change here. The
  // fields stand in the document's order, because the comparison depends on it.
  const Json built = Json::parse(R"({
    "lead_text": "QEL V7 campaign save", "campaign_name": "Frontier Wars",
    "campaign_description": "", "early_map_name": "", "mid_map_name": "", "late_map_name": "",
    "missions": [], "races": [], "unknown_block": 0, "campaign_name_repeated": "",
    "turns_passed": 0, "starting_year": 0, "total_accounts_made": 0,
    "total_accounts_allowed": 0, "players_logged_in": 0, "players_logged_in_max": 0,
    "server_version": "", "server_version_repeated": ""})");
  TempDir dir;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sds::HeaderSpec h;
    row.set(h);
    const std::string file = dir.Write("c.sds", sds::HeaderBytes(h)).string();
    Json expected = built;
    // Overwrites the named fields where they stand, which keeps the order: the first row replaces
    // 2 of the 18 and leaves the other 16 as built.
    expected.update(row.fields);

    const QeldbResult report = Qeldb({"report", file, "--json"});
    ASSERT_EQ(report.code, 0) << report.err;
    const Json c = Parse(report.out)["campaign"];
    EXPECT_EQ(c, expected) << "the campaign is not the header's fields:\n" << c.dump(1);
    const QeldbResult dry =
        Qeldb({"filter", file, "--dry-run", "--json", "--out", dir.Path().string()});
    ASSERT_EQ(dry.code, 0) << dry.err;
    EXPECT_EQ(Parse(dry.out)["campaign"], expected) << "the dry run's campaign is another";
    // CampaignPane would throw on a null campaign; the comparison above has already recorded that
    // failure.
    if (!c.is_object()) continue;
    EXPECT_EQ(CampaignPane(c), Windows1252ToUtf8(Qeldb({"report", file, "--pane", "campaign"}).out))
        << "the pane is not the fields under their labels";
  }
}

}  // namespace
}  // namespace qel::test
