// The roster and its letter-case rule.
#include "player_collection.h"

#include <stdexcept>

namespace qel {

namespace {
unsigned char FoldByte(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z caron
    case 0xFF: return 0x9F;  // y diaeresis
    default: return c;
  }
}
}  // namespace

std::string FoldAccountKey(std::string_view key) {
  std::string folded(key);
  for (char& c : folded) c = static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
  return folded;
}

bool PlayerCollection::Add(std::shared_ptr<CCharacter> player, std::string_view key) {
  const auto [it, inserted] = positionByKey_.try_emplace(FoldAccountKey(key), players_.size());
  if (!inserted) return false;
  players_.push_back(std::move(player));
  return true;
}

std::shared_ptr<CCharacter> PlayerCollection::Find(std::string_view key) const {
  const auto it = positionByKey_.find(FoldAccountKey(key));
  return it == positionByKey_.end() ? nullptr : players_[it->second];
}

const std::shared_ptr<CCharacter>& PlayerCollection::Item(std::int64_t position) const {
  if (position < 1 || position > Count()) throw std::out_of_range("roster position out of range");
  return players_[static_cast<std::size_t>(position - 1)];
}

}  // namespace qel
