// The letter-case rule of account names, a byte at a time.
#include "account_key.h"

#include <array>

namespace qel {

namespace {
// Folds lower case to upper case one byte at a time; a table built from this rule at compile time
// serves both the string and the eight-byte word versions, so the two cannot disagree.
constexpr unsigned char FoldByte(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  // 0xE9 becomes 0xC9; 0xF7 is the division sign and stays, and 0xFF has its own case below.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0x9A:
      return 0x8A;  // s caron
    case 0x9C:
      return 0x8C;  // oe
    case 0x9E:
      return 0x8E;  // z caron
    case 0xFF:
      return 0x9F;  // y diaeresis
    default:
      return c;
  }
}

constexpr std::array<unsigned char, 256> kFold = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = FoldByte(static_cast<unsigned char>(c));
  return table;
}();
}  // namespace

std::string FoldAccountKey(std::string_view key) {
  std::string folded(key);
  for (char& c : folded) c = static_cast<char>(kFold[static_cast<unsigned char>(c)]);
  return folded;
}

std::uint64_t account_key::FoldWideWord(std::uint64_t word) {
  std::uint64_t folded = 0;
  // Each folded byte returns to its own position, so byte order does not matter.
  for (int i = 0; i < 64; i += 8) folded |= std::uint64_t{kFold[(word >> i) & 0xFF]} << i;
  return folded;
}

}  // namespace qel
