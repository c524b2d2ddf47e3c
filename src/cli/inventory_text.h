// What qeldb inventory prints for reading, and its JSON document.
#pragma once

#include <ostream>

#include "campaign_fields.h"
#include "inventory.h"

namespace qel::cli {

void WriteInventoryText(std::ostream& out, const DatabaseInventory& inventory);
void WriteInventoryJson(std::ostream& out, const DatabaseInventory& inventory,
                        const CampaignFields& campaign);

}  // namespace qel::cli
