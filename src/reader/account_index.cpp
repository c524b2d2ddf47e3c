// The roster's table: growth by rehashing the stored hashes.
#include "account_index.h"

#include <stdexcept>
#include <utility>

namespace qel {

void AccountIndex::Reserve(std::size_t keys) {
  if (Holds(keys)) return;
  // Hashes are 32 bits, so the slot number of a key must be too.
  constexpr std::size_t kMostSlots = std::size_t{1} << 32;
  std::size_t slotCount = slotCount_;
  while (slotCount / 2 < keys) {
    if (slotCount >= kMostSlots) throw std::length_error("the roster holds too many accounts");
    slotCount *= 2;
  }
  Resize(slotCount);
}

void AccountIndex::Resize(std::size_t slotCount) {
  ByteBuffer block(slotCount * sizeof(Slot), /*zeroed=*/true);
  Slot* grown = reinterpret_cast<Slot*>(block.Data());
  const std::size_t mask = slotCount - 1;
  for (std::size_t i = 0; i < slotCount_; ++i) {
    const Slot slot = Slots()[i];
    if (slot.position == 0) continue;
    std::size_t at = slot.hash & mask;
    while (grown[at].position != 0) at = (at + 1) & mask;
    grown[at] = slot;
  }
  slots_ = std::move(block);
  slotCount_ = slotCount;
}

}  // namespace qel
