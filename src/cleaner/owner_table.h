// Ships per owner id, and which ids characters hold: 16 bytes an id, in one flat table.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "large_block_allocator.h"

namespace qel {

class OwnerTable {
 public:
  struct Owner {
    std::uint32_t id = 0;
    std::uint32_t shipsAndFlags = 0;  // 0: an empty slot
    std::uint64_t bytes = 0;

    static constexpr std::uint32_t kCharacter = 1u << 31;      // a character has this id
    static constexpr std::uint32_t kKeptCharacter = 1u << 30;  // a kept one does
    static constexpr std::uint32_t kShips = kKeptCharacter - 1;
    std::uint32_t Ships() const { return shipsAndFlags & kShips; }
    bool Character() const { return shipsAndFlags & kCharacter; }
    bool KeptCharacter() const { return shipsAndFlags & kKeptCharacter; }
  };

  OwnerTable() : slots_(16) {}

  void AddShip(std::uint32_t id, std::int64_t bytes) {
    Owner& owner = Take(id);
    if (owner.Ships() < Owner::kShips) ++owner.shipsAndFlags;
    owner.bytes += static_cast<std::uint64_t>(bytes);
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
  Owner& Take(std::uint32_t id) {
    std::size_t at = SlotOf(id);
    if (slots_[at].shipsAndFlags == 0) {
      if ((used_ + 1) * 2 > slots_.size()) {
        Grow();
        at = SlotOf(id);
      }
      ++used_;
      slots_[at].id = id;
    }
    return slots_[at];
  }

  // Multiplied by a large odd number, ids of any stride spread over the table.
  std::size_t SlotOf(std::uint32_t id) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = (std::size_t{id} * 0x9E3779B1u >> 7) & mask;
    while (slots_[at].shipsAndFlags != 0 && slots_[at].id != id) at = (at + 1) & mask;
    return at;
  }

  void Grow() {
    Slots old = std::exchange(slots_, Slots(slots_.size() * 2));
    for (const Owner& owner : old)
      if (owner.shipsAndFlags != 0) slots_[SlotOf(owner.id)] = owner;
  }

  using Slots = std::vector<Owner, LargeBlockAllocator<Owner>>;
  Slots slots_;
  std::size_t used_ = 0;
};

}  // namespace qel
