// The roster and its letter-case rule.
#include "player_collection.h"

#include <stdexcept>

namespace qel {

namespace {
unsigned char FoldByte(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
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
}  // namespace

std::string FoldAccountKey(std::string_view key) {
  std::string folded(key);
  for (char& c : folded) c = static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
  return folded;
}

std::size_t PlayerCollection::FindSlot(const std::string& folded, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t entry = slots_[slot];
    if (entry == 0 || (hashes_[entry - 1] == hash && keys_[entry - 1] == folded)) return slot;
  }
}

void PlayerCollection::Insert(std::size_t slot, std::string folded, std::size_t hash) {
  keys_.push_back(std::move(folded));
  hashes_.push_back(hash);
  slots_[slot] = static_cast<std::uint32_t>(players_.size());
  if (players_.size() * 2 <= slots_.size()) return;
  // Keep the table at most half full.
  std::vector<std::uint32_t> grown(slots_.size() * 2);
  const std::size_t mask = grown.size() - 1;
  for (std::size_t i = 0; i < hashes_.size(); ++i) {
    std::size_t at = hashes_[i] & mask;
    while (grown[at]) at = (at + 1) & mask;
    grown[at] = static_cast<std::uint32_t>(i + 1);
  }
  slots_ = std::move(grown);
}

bool PlayerCollection::Add(std::shared_ptr<CCharacter> player, std::string_view key) {
  return !FindOrAdd(key, [&] { return std::move(player); });
}

std::shared_ptr<CCharacter> PlayerCollection::Find(std::string_view key) const {
  const std::string folded = FoldAccountKey(key);
  const std::uint32_t entry = slots_[FindSlot(folded, std::hash<std::string>{}(folded))];
  return entry ? players_[entry - 1] : nullptr;
}

const std::shared_ptr<CCharacter>& PlayerCollection::Item(std::int64_t position) const {
  if (position < 1 || position > Count()) throw std::out_of_range("roster position out of range");
  return players_[static_cast<std::size_t>(position - 1)];
}

}  // namespace qel
