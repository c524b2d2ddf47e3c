// PlayerCollection: the roster, ordered, keyed by account name without regard to letter case.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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
    const auto [it, inserted] = positionByKey_.try_emplace(FoldAccountKey(key), players_.size());
    if (!inserted) return players_[it->second];
    players_.push_back(make());
    return nullptr;
  }
  // The entry held under the key, or null.
  std::shared_ptr<CCharacter> Find(std::string_view key) const;
  // 1-based position, in order of addition.
  const std::shared_ptr<CCharacter>& Item(std::int64_t position) const;
  std::int64_t Count() const { return static_cast<std::int64_t>(players_.size()); }

 private:
  std::vector<std::shared_ptr<CCharacter>> players_;
  std::unordered_map<std::string, std::size_t> positionByKey_;
};

}  // namespace qel
