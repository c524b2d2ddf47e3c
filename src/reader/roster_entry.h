// RosterEntry: one account of the roster, of fixed size, its texts in the roster's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qel {

// The texts of an entry lie back to back in the roster's bytes, in this order: the account name
// first, as it is the key and is copied before anything else is known.
enum RosterText : std::uint8_t {
  kAccountNameText,
  kShip1TypeText,
  kShip1NameText,
  kShip2TypeText,
  kShip2NameText,
  kShip3TypeText,
  kShip3NameText,
  kPlayerNameText,
  kIPText,
  kRosterTextCount,
};

// The longest text an entry holds; every text the file gives is at most 32767 bytes.
inline constexpr std::size_t kRosterTextMax = 32767;

// What each further character under the account adds to.
struct AccountSums {
  std::int32_t glicko = 0;
  std::int32_t curPrestige = 0;
  std::int32_t lifePrestige = 0;
  std::int16_t numAccounts = 1;
};

struct RosterEntry {
  std::uint64_t textAt = 0;  // where the account name starts in the roster's bytes
  std::uint16_t textLength[kRosterTextCount] = {};
  AccountSums sums;
  std::int16_t shipCnt = 0;
  std::uint8_t race = 0;  // 0 none, else 1..kRaceCount

  std::string_view AccountName(const char* texts) const {
    return {texts + textAt, textLength[kAccountNameText]};
  }
};
static_assert(sizeof(RosterEntry) <= 48, "a roster entry stays small");

}  // namespace qel
