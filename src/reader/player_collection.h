// PlayerCollection: the roster, ordered, keyed by account name without regard to letter case.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "character.h"

namespace qel {

// Folds letter case as the ANSI code page (Windows-1252) compares text: ASCII letters, the
// accented letters of 0xC0..0xDE with 0xE0..0xFE (not the multiplication and division signs),
// and the pairs S/s, OE/oe, Z/z with caron and Y with diaeresis.
std::string FoldAccountKey(std::string_view key);

class PlayerCollection {
 public:
  // Adds the record under its key; false, and nothing added, when the key is already present.
  bool Add(std::shared_ptr<CCharacter> player, std::string_view key);
  // The entry held under the key; when there is none, adds make() under it and returns null.
  template <typename Make>
  std::shared_ptr<CCharacter> FindOrAdd(std::string_view key, Make make) {
    std::string folded = FoldAccountKey(key);
    const std::size_t hash = std::hash<std::string>{}(folded);
    const std::size_t slot = FindSlot(folded, hash);
    if (slots_[slot]) return players_[slots_[slot] - 1];
    players_.push_back(make());
    Insert(slot, std::move(folded), hash);
    return nullptr;
  }
  // The entry held under the key, or null.
  std::shared_ptr<CCharacter> Find(std::string_view key) const;
  // 1-based position, in order of addition.
  const std::shared_ptr<CCharacter>& Item(std::int64_t position) const;
  std::int64_t Count() const { return static_cast<std::int64_t>(players_.size()); }

 private:
  // Open addressing over a power-of-two table: the slot of the key, or the empty slot where it
  // would go.
  std::size_t FindSlot(const std::string& folded, std::size_t hash) const;
  // Takes the key of the entry just added to players_ into the empty slot found for it.
  void Insert(std::size_t slot, std::string folded, std::size_t hash);

  std::vector<std::shared_ptr<CCharacter>> players_;
  std::vector<std::string> keys_;                                      // folded, by position
  std::vector<std::size_t> hashes_;                                    // by position
  std::vector<std::uint32_t> slots_ = std::vector<std::uint32_t>(16);  // position + 1; 0 empty
};

}  // namespace qel
