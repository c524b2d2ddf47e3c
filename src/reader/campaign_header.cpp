// The campaign header: its layout, its text in txtCampaignInfo, and its length.
#include <string>

#include "db_parser.h"
#include "parse_failure.h"

namespace qel {

namespace {
constexpr const char* kCrLf = "\r\n";
}  // namespace

// Reads only at fixed offsets and offsets derived from the file's own lengths and counts, so
// the cursor on entry does not matter. Leaves dCursor at the header length H. Every number must
// be at most 32767 and every field must lie inside the file, or the pass stops at that field;
// the pane keeps the lines decoded before it.
void CDBParser::ParseCampaignHeader() {
  std::string text;
  bool paneReplaced = false;  // the pane changes only once the lead text is read
  struct PaneWriter {
    CDBParser& parser;
    std::string& text;
    bool& replaced;
    ~PaneWriter() {
      if (replaced && parser.frmMainRef)
        parser.frmMainRef->SetPaneText(Pane::txtCampaignInfo, std::move(text));
    }
  } writer{*this, text, paneReplaced};

  auto require = [&](std::int64_t offset, std::int64_t length) {
    if (!source_.Contains(offset, length))
      Fail(offset, "the file is too short for its campaign header");
  };
  auto number = [&](std::int64_t p, const std::string& what) -> std::int32_t {
    require(p, 4);
    dCursor = p + 4;
    const std::int32_t value = ReadNumber(p + 4, 4);
    if (value > kInt16Max) Fail(p, what + " " + std::to_string(value) + " is over 32767");
    return value;
  };
  auto counted = [&](std::int64_t& p, const std::string& what) -> std::string_view {
    const std::int32_t length = number(p, what + " length");
    require(p + 4, length);
    std::string_view value(source_.At(p + 4, length), static_cast<std::size_t>(length));
    p += 4 + length;
    return value;
  };
  auto line = [&](std::string_view label, std::string_view value) {
    text += kCrLf;
    text += label;
    text += value;
  };

  const std::int32_t l1 = number(20, "lead text length");
  if (l1 == 0) Fail(20, "lead text length is 0");
  require(25, l1 - 1);
  text.assign(source_.At(25, l1 - 1), static_cast<std::size_t>(l1 - 1));
  paneReplaced = true;

  std::int64_t p = 61;
  line("Campaign Name: ", counted(p, "campaign name"));
  line("Campaign Description: ", counted(p, "campaign description"));
  line("Early Map Name: ", counted(p, "early map name"));
  line("Mid Map Name: ", counted(p, "mid map name"));
  line("Late Map Name: ", counted(p, "late map name"));

  const std::int32_t missions = number(p, "mission count");
  p += 4;
  line("Number of Missions: ", std::to_string(missions));
  for (std::int32_t i = 1; i <= missions; ++i) {
    const std::string label = "Mission" + std::to_string(i) + ": ";
    line(label, counted(p, "mission " + std::to_string(i) + " name"));
  }

  const std::int32_t races = number(p, "race count");
  p += 4;
  line("Number of Races Available: ", std::to_string(races));
  for (std::int32_t i = 1; i <= races; ++i) {
    const std::int32_t value = number(p, "race " + std::to_string(i) + " value");
    p += 4;
    line("Race" + std::to_string(i) + ": ", std::to_string(value));
  }

  p += 4;
  line("Unknown Blcok: ", std::to_string(number(p, "unknown block value")));
  p += 4 + 8;
  line("Campaign Name (Repeated): ", counted(p, "repeated campaign name"));
  p += 17;
  line("Turns Passed: ", std::to_string(number(p, "turns passed")));
  p += 4 + 12;
  line("Starting Year: ", std::to_string(number(p, "starting year")));
  p += 4 + 12;
  const std::pair<const char*, const char*> accountFigures[] = {
      {"Total Accounts Made: ", "total accounts made"},
      {"Total Accounts Allowed: ", "total accounts allowed"},
      {"Num Players logged in: ", "players logged in"},
      {"Num Players logged in Max: ", "players logged in max"},
  };
  for (const auto& [label, what] : accountFigures) {
    line(label, std::to_string(number(p, what)));
    p += 4;
  }
  line("Server Version: ", counted(p, "server version"));
  line("Server Version (repeated): ", counted(p, "repeated server version"));
  dCursor = p;
}

}  // namespace qel
