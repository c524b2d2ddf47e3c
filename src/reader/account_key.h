// Account names as the roster compares them: without regard to letter case.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace qel {

// Folds letter case as the ANSI code page (Windows-1252) compares text: ASCII letters, the
// accented letters of 0xC0..0xDE with 0xE0..0xFE (not the multiplication and division signs),
// and the pairs S/s, OE/oe, Z/z with caron and Y with diaeresis.
std::string FoldAccountKey(std::string_view key);

namespace account_key {
// Eight bytes folded as FoldAccountKey folds them, the first in the low byte; for a word with a
// byte of 0x80 or more.
std::uint64_t FoldWideWord(std::uint64_t word);

inline std::uint64_t FoldWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  if (word & kHighBits) return FoldWideWord(word);
  // ASCII only, where just a..z change. Adding to a byte below 0x80 cannot carry into the next:
  // the top bit of each sum says whether the byte is at least 'a', and whether it is past 'z'.
  const std::uint64_t atLeastA = word + kOnes * (0x80 - 'a');
  const std::uint64_t pastZ = word + kOnes * (0x80 - 'z' - 1);
  return word - ((atLeastA & ~pastZ & kHighBits) >> 2);
}

// Up to eight bytes of the key from at; missing bytes are zero, which folds to zero.
inline std::uint64_t Word(std::string_view key, std::size_t at) {
  const std::size_t count = key.size() - at < 8 ? key.size() - at : 8;
  std::uint64_t word = 0;
  std::memcpy(&word, key.data() + at, count);
  return word;
}
}  // namespace account_key

// A hash of the folded key, folding eight bytes at a time rather than into a copy.
inline std::uint32_t AccountKeyHash(std::string_view key) {
  std::uint64_t h = key.size() * 0x9E3779B97F4A7C15u;
  for (std::size_t at = 0; at < key.size(); at += 8) {
    h = (h ^ account_key::FoldWord(account_key::Word(key, at))) * 0x9E3779B97F4A7C15u;
    h ^= h >> 32;
  }
  // The low bits pick the slot: every bit of the key must reach them.
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDu;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53u;
  h ^= h >> 33;
  return static_cast<std::uint32_t>(h);
}

// True when both keys fold to the same text.
inline bool SameAccountKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t at = 0; at < a.size(); at += 8) {
    const std::uint64_t x = account_key::Word(a, at);
    const std::uint64_t y = account_key::Word(b, at);
    if (x != y && account_key::FoldWord(x) != account_key::FoldWord(y)) return false;
  }
  return true;
}

}  // namespace qel
