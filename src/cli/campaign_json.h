// The campaign header as a JSON object. The header decoder offers no fields of its own, only the
// campaign pane's text, so the fields are read back off that text's "Label: value" lines.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace qel::cli {

// The fields of a campaign pane the header decoder wrote whole, texts turned from Windows-1252
// into UTF-8; null for a text that is not such a pane. A text value runs up to the next label in
// the header's order, so it may hold line ends; one that holds a line starting with that label
// is cut there, and the rest then seldom reads as a pane (null).
nlohmann::ordered_json CampaignJson(std::string_view paneText);

}  // namespace qel::cli
