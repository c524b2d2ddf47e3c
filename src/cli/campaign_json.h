// The campaign header as a JSON object, from the fields the header decoder read.
#pragma once

#include <nlohmann/json.hpp>

#include "campaign_fields.h"

namespace qel::cli {

// The fields of a header decoded whole, in its order, texts turned from Windows-1252 into UTF-8
// exactly as the file holds them; null for fields that stop short of the header's end.
nlohmann::ordered_json CampaignJson(const CampaignFields& fields);

}  // namespace qel::cli
