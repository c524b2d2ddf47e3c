// The campaign header as a JSON object, read off the campaign pane.
#include "campaign_json.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "windows1252_text.h"

namespace qel::cli {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Walks the pane's text label by label, in the order the header decoder writes them.
class PaneReader {
 public:
  explicit PaneReader(std::string_view text) : text_(text) {}

  bool Ok() const { return ok_; }

  // The text up to the line that starts with label, which it steps past.
  std::string Text(std::string_view label) {
    const std::string marker = std::string(kCrLf) + std::string(label);
    const std::size_t found = text_.find(marker, at_);
    if (found == std::string_view::npos) return Fail();
    const std::string value = Windows1252ToUtf8(text_.substr(at_, found - at_));
    at_ = found + marker.size();
    return value;
  }
  // The text up to the end.
  std::string Rest() {
    const std::string value = Windows1252ToUtf8(text_.substr(at_));
    at_ = text_.size();
    return value;
  }
  // The decimal number up to the end of its line.
  std::int32_t Number() {
    std::size_t end = text_.find(kCrLf, at_);
    if (end == std::string_view::npos) end = text_.size();
    std::int32_t value = 0;
    const auto [ptr, error] = std::from_chars(text_.data() + at_, text_.data() + end, value);
    if (error != std::errc{} || ptr != text_.data() + end) ok_ = false;
    at_ = end;
    return value;
  }
  // Steps past the start of the next line, which must be label.
  void Label(std::string_view label) {
    const std::string marker = std::string(kCrLf) + std::string(label);
    if (text_.substr(at_).starts_with(marker))
      at_ += marker.size();
    else
      ok_ = false;
  }

 private:
  std::string Fail() {
    ok_ = false;
    return {};
  }

  std::string_view text_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace

nlohmann::ordered_json CampaignJson(std::string_view paneText) {
  PaneReader pane(paneText);
  nlohmann::ordered_json c;
  c["lead_text"] = pane.Text("Campaign Name: ");
  c["campaign_name"] = pane.Text("Campaign Description: ");
  c["campaign_description"] = pane.Text("Early Map Name: ");
  c["early_map_name"] = pane.Text("Mid Map Name: ");
  c["mid_map_name"] = pane.Text("Late Map Name: ");
  c["late_map_name"] = pane.Text("Number of Missions: ");
  const std::int32_t missions = pane.Number();
  c["missions"] = nlohmann::ordered_json::array();
  // Each mission's text runs up to the next mission's label, the last one's up to the races.
  pane.Label(missions > 0 ? "Mission1: " : "Number of Races Available: ");
  for (std::int32_t i = 1; i <= missions && pane.Ok(); ++i)
    c["missions"].push_back(pane.Text(i < missions ? "Mission" + std::to_string(i + 1) + ": "
                                                   : "Number of Races Available: "));
  const std::int32_t races = pane.Number();
  c["races"] = nlohmann::ordered_json::array();
  for (std::int32_t i = 1; i <= races && pane.Ok(); ++i) {
    pane.Label("Race" + std::to_string(i) + ": ");
    c["races"].push_back(pane.Number());
  }
  pane.Label("Unknown Blcok: ");
  c["unknown_block"] = pane.Number();
  pane.Label("Campaign Name (Repeated): ");
  c["campaign_name_repeated"] = pane.Text("Turns Passed: ");
  c["turns_passed"] = pane.Number();
  constexpr std::pair<std::string_view, const char*> kFigures[] = {
      {"Starting Year: ", "starting_year"},
      {"Total Accounts Made: ", "total_accounts_made"},
      {"Total Accounts Allowed: ", "total_accounts_allowed"},
      {"Num Players logged in: ", "players_logged_in"},
      {"Num Players logged in Max: ", "players_logged_in_max"},
  };
  for (const auto& [label, key] : kFigures) {
    pane.Label(label);
    c[key] = pane.Number();
  }
  pane.Label("Server Version: ");
  c["server_version"] = pane.Text("Server Version (repeated): ");
  c["server_version_repeated"] = pane.Rest();
  if (!pane.Ok()) return nullptr;
  return c;
}

}  // namespace qel::cli
