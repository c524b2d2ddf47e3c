// The kept characters' ids, each with the place of its first holder: one flat table, sized once.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "large_block_allocator.h"

namespace qel {

class IdTable {
 public:
  static constexpr std::int64_t kNowhere = std::numeric_limits<std::int64_t>::max();

  // Room for up to count ids without growing, the table at most half full.
  explicit IdTable(std::size_t count) {
    Resize(std::bit_ceil(std::max<std::size_t>(2 * count, 16)));
  }

  // Notes id at place; an id noted again keeps its first place, the lowest.
  void Note(std::uint32_t id, std::int64_t place) {
    Slot& slot = slots_[SlotOf(id)];
    const auto placePlusOne = static_cast<std::uint32_t>(place + 1);
    if (slot.placePlusOne != 0) {
      slot.placePlusOne = std::min(slot.placePlusOne, placePlusOne);
      return;
    }
    slot = {id, placePlusOne};
    if (++used_ * 2 > slots_.size()) Resize(slots_.size() * 2);  // more than it was sized for
  }

  // The place of the first holder of id, or kNowhere.
  std::int64_t Find(std::uint32_t id) const {
    const Slot& slot = slots_[SlotOf(id)];
    return slot.placePlusOne == 0 ? kNowhere : std::int64_t{slot.placePlusOne} - 1;
  }

 private:
  struct Slot {
    std::uint32_t id = 0;
    std::uint32_t placePlusOne = 0;  // 0: empty
  };

  // The slot holding id, or the empty one where it would go. Ids are mostly handed out in
  // order: ids that follow each other take slots that follow each other, so a walk in file
  // order stays in the cache; the high bits folded onto the low ones spread ids of a stride.
  std::size_t SlotOf(std::uint32_t id) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = (std::size_t{id} ^ (std::size_t{id} >> (64 - shift_))) & mask;
    while (slots_[at].placePlusOne != 0 && slots_[at].id != id) at = (at + 1) & mask;
    return at;
  }

  void Resize(std::size_t size) {
    Slots old = std::exchange(slots_, Slots(size));
    shift_ = 64 - std::countr_zero(size);
    for (const Slot& slot : old)
      if (slot.placePlusOne != 0) slots_[SlotOf(slot.id)] = slot;
  }

  using Slots = std::vector<Slot, LargeBlockAllocator<Slot>>;
  Slots slots_;
  int shift_ = 64;
  std::size_t used_ = 0;
};

}  // namespace qel
