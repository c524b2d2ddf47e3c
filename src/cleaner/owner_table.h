// Ships per owner id, and which ids characters hold: 12 bytes a slot, four slots in five used at
// most, in one flat table; the rare owner of over 4 GiB of ships keeps the rest aside.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace qel {

class OwnerTable {
 public:
  struct Owner {
    std::uint32_t id = 0;
    std::uint32_t shipsAndFlags = 0;  // 0: an empty slot
    std::uint32_t bytesLow = 0;       // the bytes of its ships, less whole 4 GiB kept aside

    static constexpr std::uint32_t kCharacter = 1u << 31;      // a character has this id
    static constexpr std::uint32_t kKeptCharacter = 1u << 30;  // a kept one does
    static constexpr std::uint32_t kShips = kKeptCharacter - 1;
    std::uint32_t Ships() const { return shipsAndFlags & kShips; }
    bool Character() const { return shipsAndFlags & kCharacter; }
    bool KeptCharacter() const { return shipsAndFlags & kKeptCharacter; }
  };

  // Room for expected ids without growing: the table holds at most four slots in five.
  explicit OwnerTable(std::size_t expected) : slots_(RoomFor(expected)) {}

  void AddShip(std::uint32_t id, std::uint32_t bytes) {
    Owner& owner = Take(id);
    if (owner.Ships() < Owner::kShips) ++owner.shipsAndFlags;
    const std::uint64_t sum = std::uint64_t{owner.bytesLow} + bytes;
    owner.bytesLow = static_cast<std::uint32_t>(sum);
    if (sum >> 32) bytesHigh_[id] += std::uint64_t{1} << 32;
  }
  std::uint64_t BytesOf(const Owner& owner) const {
    const auto high = bytesHigh_.find(owner.id);
    return owner.bytesLow + (high == bytesHigh_.end() ? 0 : high->second);
  }
  void AddCharacter(std::uint32_t id, bool kept) {
    Take(id).shipsAndFlags |= Owner::kCharacter | (kept ? Owner::kKeptCharacter : 0);
  }

  template <typename Each>
  void ForEach(Each each) const {
    for (const Owner& owner : slots_)
      if (owner.shipsAndFlags != 0) each(owner);
  }

 private:
  static std::size_t RoomFor(std::size_t ids) { return std::max<std::size_t>(16, ids * 5 / 4 + 1); }

  Owner& Take(std::uint32_t id) {
    std::size_t at = SlotOf(id);
    if (slots_[at].shipsAndFlags == 0) {
      if ((used_ + 1) * 5 > slots_.size() * 4) {
        Grow();
        at = SlotOf(id);
      }
      ++used_;
      slots_[at].id = id;
    }
    return slots_[at];
  }

  // A large odd multiple spreads ids of any stride; its high half scaled to the table's size
  // picks the slot, so the table need not be a power of two.
  std::size_t SlotOf(std::uint32_t id) const {
    const std::uint64_t mixed = std::uint64_t{id} * 0x9E3779B97F4A7C15u >> 32;
    std::size_t at = static_cast<std::size_t>(mixed * slots_.size() >> 32);
    while (slots_[at].shipsAndFlags != 0 && slots_[at].id != id)
      if (++at == slots_.size()) at = 0;
    return at;
  }

  void Grow() {
    Slots old = std::exchange(slots_, Slots(slots_.size() * 2));
    for (const Owner& owner : old)
      if (owner.shipsAndFlags != 0) slots_[SlotOf(owner.id)] = owner;
  }

  using Slots = std::vector<Owner>;
  Slots slots_;
  std::size_t used_ = 0;
  std::map<std::uint32_t, std::uint64_t> bytesHigh_;
};

}  // namespace qel
