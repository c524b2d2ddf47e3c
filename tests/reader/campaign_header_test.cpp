// The campaign header: its text, its length H and where it fails.
#include <gtest/gtest.h>

#include "database_builder.h"
#include "parse_failure.h"
#include "test_parser.h"

namespace qel::test {
namespace {

// Builds campaign headers from a HeaderSpec, decodes them, and checks the text left in the
// campaign info pane and the cursor, which ends up at the header's length. Most tests start from
// this empty header of 182 bytes and change one thing, so that a difference in length or text
// comes from that change. The failure test drives the parser itself, because it needs the pane as
// it stood when the exception was thrown.
sds::HeaderSpec EmptyHeader() {
  sds::HeaderSpec h;
  // Both texts are cleared by hand here; the lengths below count from a header whose texts add no
  // bytes.
  h.leadText = "";
  h.campaignName = "";
  return h;
}

// Eighteen lines joined by seventeen CR LF: the text opens with one because the lead text's line
// is empty, and none follows the last line. The odd spelling in the unknown block's label is part
// of the expected output.
const std::string kEmptyHeaderText =
    "\r\nCampaign Name: \r\nCampaign Description: \r\nEarly Map Name: \r\nMid Map Name: "
    "\r\nLate Map Name: \r\nNumber of Missions: 0\r\nNumber of Races Available: 0"
    "\r\nUnknown Blcok: 0\r\nCampaign Name (Repeated): \r\nTurns Passed: 0\r\nStarting Year: 0"
    "\r\nTotal Accounts Made: 0\r\nTotal Accounts Allowed: 0\r\nNum Players logged in: 0"
    "\r\nNum Players logged in Max: 0\r\nServer Version: \r\nServer Version (repeated): ";

struct Decoded {
  std::string text;
  // The cursor after decoding, which is where the first record would begin.
  std::int64_t headerLength;
};

// Decodes the header of bytes, with noise in every byte the header does not define.
Decoded Decode(const std::string& bytes) {
  RecordingSurface surface;
  TestParser parser;
  parser.Ready(surface);
  parser.Load(bytes);
  parser.dCursor = 12345;  // the decoder does not depend on where the cursor stands
  parser.ParseCampaignHeader();
  return {surface.Pane(Pane::txtCampaignInfo), parser.dCursor};
}

std::string Bytes(const sds::HeaderSpec& h) {
  // The seed is fixed, so the noise is the same in each run and a failure can be repeated.
  return sds::DatabaseBuilder(sds::Filler::Random(99)).Header(h).Bytes();
}

TEST(CampaignHeader, EmptyHeaderIs182BytesWithEighteenLines) {
  const Decoded d = Decode(Bytes(EmptyHeader()));
  EXPECT_EQ(d.text, kEmptyHeaderText);
  EXPECT_EQ(d.headerLength, 182);
}

TEST(CampaignHeader, EveryItemIsShownUnderItsLabel) {
  sds::HeaderSpec h;
  h.leadText = "QEL V7 campaign save";
  h.campaignName = "Frontier Wars";
  h.description = "A description";
  h.earlyMap = "Early";
  h.midMap = "Middle";
  h.lateMap = "Late";
  h.missions = {"A", "B"};
  h.races = {1, 2, 3};
  h.unknownBlock = 9;
  h.campaignNameRepeated = "Frontier Wars II";
  h.turnsPassed = 42;
  h.startingYear = 2450;
  h.accountsMade = 17;
  h.accountsAllowed = 500;
  h.playersLoggedIn = 3;
  h.playersLoggedInMax = 32767;
  h.serverVersion = "7.0.3";
  h.serverVersionRepeated = "7.0.4";
  // Bytes after the header must neither show up in the text nor move the cursor; the decoder has
  // to stop by its own count.
  const Decoded d = Decode(Bytes(h) + "trailing record bytes");
  EXPECT_EQ(d.text,
            "QEL V7 campaign save\r\nCampaign Name: Frontier Wars\r\nCampaign Description: A "
            "description\r\nEarly Map Name: Early\r\nMid Map Name: Middle\r\nLate Map Name: "
            "Late\r\nNumber of Missions: 2\r\nMission1: A\r\nMission2: B\r\nNumber of Races "
            "Available: 3\r\nRace1: 1\r\nRace2: 2\r\nRace3: 3\r\nUnknown Blcok: 9\r\nCampaign "
            "Name (Repeated): Frontier Wars II\r\nTurns Passed: 42\r\nStarting Year: "
            "2450\r\nTotal Accounts Made: 17\r\nTotal Accounts Allowed: 500\r\nNum Players "
            "logged in: 3\r\nNum Players logged in Max: 32767\r\nServer Version: "
            "7.0.3\r\nServer Version (repeated): 7.0.4");
  // 182 + the texts (13+13+5+6+4+16+5+5) + missions (5+5) + races (12)
  EXPECT_EQ(d.headerLength, 182 + 67 + 10 + 12);
}

TEST(CampaignHeader, LengthGrowsWithTextsMissionsAndRacesButNotTheLeadText) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, since the lambdas capture nothing.
    void (*change)(sds::HeaderSpec&);
    // Bytes expected beyond 182. The two server versions, "1" and "22", add 1 + 2 = 3; a lead text
    // that fills its 36 bytes adds 0.
    std::int64_t growth;
  } const cases[] = {
      {"campaign name of 10", [](sds::HeaderSpec& h) { h.campaignName = "0123456789"; }, 10},
      {"two missions A and B",
       [](sds::HeaderSpec& h) {
         h.missions = {"A", "B"};
       },
       10},
      {"three races",
       [](sds::HeaderSpec& h) {
         h.races = {1, 2, 3};
       },
       12},
      {"lead text", [](sds::HeaderSpec& h) { h.leadText = "a lead text of 36 bytes, at most...."; },
       0},
      {"server versions",
       [](sds::HeaderSpec& h) {
         h.serverVersion = "1";
         h.serverVersionRepeated = "22";
       },
       3},
  };
  for (const auto& c : cases) {
    // Each row starts from a new empty header, so growths do not add up from row to row.
    sds::HeaderSpec h = EmptyHeader();
    c.change(h);
    EXPECT_EQ(Decode(Bytes(h)).headerLength, 182 + c.growth) << c.what;
  }
}

TEST(CampaignHeader, LeadTextOfLengthOneLeavesAnEmptyFirstLine) {
  sds::HeaderSpec h = EmptyHeader();
  // The length is set apart from the text. Length 1 is accepted and shows no character, while the
  // failure test below has length 0 refused.
  h.leadLength = 1;
  EXPECT_EQ(Decode(Bytes(h)).text.substr(0, 17), "\r\nCampaign Name: ");
}

TEST(CampaignHeader, DecodingTwiceGivesTheSameTextAndLength) {
  sds::HeaderSpec h;
  h.missions = {"Escort", "Patrol"};
  const std::string bytes = Bytes(h);
  RecordingSurface surface;
  TestParser parser;
  parser.Ready(surface);
  parser.Load(bytes);
  parser.ParseCampaignHeader();
  const std::string first = surface.Pane(Pane::txtCampaignInfo);
  const std::int64_t h1 = parser.dCursor;
  // The second call starts with the cursor at the header's end and the pane already filled. It has
  // to start over from the file's beginning and replace the text; appending would double it.
  parser.ParseCampaignHeader();
  EXPECT_EQ(surface.Pane(Pane::txtCampaignInfo), first);
  EXPECT_EQ(parser.dCursor, h1);
}

TEST(CampaignHeader, AllowsThe16BitLimitForMissionAndRaceCounts) {
  sds::HeaderSpec h = EmptyHeader();
  // 32767 is the highest count accepted. At 4 bytes a race the header is 182 + 131068 = 131250
  // bytes long, and the last race must be followed directly by the next item.
  h.races.assign(32767, 5);
  const Decoded d = Decode(Bytes(h));
  EXPECT_EQ(d.headerLength, 182 + 4 * 32767);
  EXPECT_NE(d.text.find("\r\nRace32767: 5\r\nUnknown Blcok: "), std::string::npos);
}

struct FailureCase {
  const char* what;
  std::string bytes;
  std::string message;
  // An empty text here does not mean an empty pane: it asks just that "Text1" is gone.
  std::string paneAfter;  // "Text1": the pane was never replaced
};

TEST(CampaignHeader, StopsThePassAtTheFieldAtFault) {
  // The cuts use offsets counted from 0. The campaign name's length fills bytes 61 to 64, so a cut
  // to 64 bytes loses its last one and the message names its start, 61. Five empty texts of 4
  // bytes each then put the mission count at 61 + 20 = 81.
  const std::string good = Bytes(EmptyHeader());
  auto with = [](void (*change)(sds::HeaderSpec&)) {
    sds::HeaderSpec h = EmptyHeader();
    change(h);
    return Bytes(h);
  };
  const FailureCase cases[] = {
      {"lead text length 0", with([](sds::HeaderSpec& h) { h.leadLength = 0; }),
       "db.sds: byte 20: lead text length is 0", "Text1"},
      {"lead text length over 32767", with([](sds::HeaderSpec& h) { h.leadLength = 40000; }),
       "db.sds: byte 20: lead text length 40000 is over 32767", "Text1"},
      {"mission count 40000", with([](sds::HeaderSpec& h) { h.missionCount = 40000; }),
       "db.sds: byte 81: mission count 40000 is over 32767",
       "\r\nCampaign Name: \r\nCampaign Description: \r\nEarly Map Name: \r\nMid Map Name: "
       "\r\nLate Map Name: "},
      {"shown value over 32767", with([](sds::HeaderSpec& h) { h.turnsPassed = 32768; }),
       "db.sds: byte 126: turns passed 32768 is over 32767", ""},
      {"empty file", "", "db.sds: byte 20: the file is too short for its campaign header", "Text1"},
      {"cut in the lead length", good.substr(0, 23),
       "db.sds: byte 20: the file is too short for its campaign header", "Text1"},
      {"cut in the lead text", with([](sds::HeaderSpec& h) { h.leadText = "lead"; }).substr(0, 27),
       "db.sds: byte 25: the file is too short for its campaign header", "Text1"},
      {"cut in the campaign name length", good.substr(0, 64),
       "db.sds: byte 61: the file is too short for its campaign header", ""},
      {"a good header cut by one byte", good.substr(0, 181),
       "db.sds: byte 178: the file is too short for its campaign header", ""},
  };
  for (const auto& c : cases) {
    // A new surface and parser for each row, because the check below relies on the pane still
    // holding its starting text.
    RecordingSurface surface;
    TestParser parser;
    // The name given here opens each expected message.
    parser.Ready(surface, "db.sds");
    parser.Load(c.bytes);
    try {
      parser.ParseCampaignHeader();
      // Reached when decoding ends without an exception, which would otherwise pass unseen.
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const ParseFailure& failure) {
      EXPECT_EQ(failure.what(), c.message) << c.what;
    }
    if (c.paneAfter.empty()) {
      EXPECT_NE(surface.Pane(Pane::txtCampaignInfo), "Text1") << c.what;
    } else {
      // For the mission count the pane holds the five lines decoded before it, so a failure keeps
      // the text already shown.
      EXPECT_EQ(surface.Pane(Pane::txtCampaignInfo), c.paneAfter) << c.what;
    }
  }
}

}  // namespace
}  // namespace qel::test
