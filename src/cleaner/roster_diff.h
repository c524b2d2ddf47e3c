// Two rosters compared account by account (account names without regard to letter case).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player_collection.h"

namespace qel {

struct AccountFigures {
  std::int64_t curPrestige = 0;
  std::int64_t lifePrestige = 0;
  std::int64_t glicko = 0;
  std::int64_t shipCount = 0;
  bool operator==(const AccountFigures&) const = default;
};

enum class AccountChangeKind : std::uint8_t { kAdded, kRemoved, kChanged };

struct AccountChange {
  std::string account;  // as the file holds it: NEW's spelling for an account in both
  AccountChangeKind kind = AccountChangeKind::kChanged;
  AccountFigures figures;  // an added or removed account's, a changed one's change
};

struct RosterDiff {
  std::int64_t added = 0;
  std::int64_t removed = 0;
  std::int64_t inBoth = 0;
  std::int64_t changed = 0;             // of those in both
  AccountFigures changeInBoth;          // summed over the accounts in both
  std::vector<AccountChange> accounts;  // when listed: removed in OLD's order, then added and
                                        // changed in NEW's
};

RosterDiff DiffRosters(const PlayerCollection& old, const PlayerCollection& neu, bool listEach);

}  // namespace qel
