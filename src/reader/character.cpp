// CCharacter: the one property with logic of its own.
#include "character.h"

#include <charconv>

namespace qel {

std::int16_t CCharacter::NumAccounts() const {
  // Only the setter and the default write the text, so it always holds a 16-bit number.
  std::int16_t value = 0;
  std::from_chars(NumAccounts_.data(), NumAccounts_.data() + NumAccounts_.size(), value);
  return value;
}

}  // namespace qel
