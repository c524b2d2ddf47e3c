// The "Player Info" pane of a full parse: one block per roster entry, in roster order.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "player_collection.h"

namespace qel {

std::string PlayerInfoText(const PlayerCollection& roster);

// The same text in pieces of whole blocks, for a reader that prints it as it comes.
void PlayerInfoInPieces(const PlayerCollection& roster,
                        const std::function<void(std::string_view)>& piece);

}  // namespace qel
