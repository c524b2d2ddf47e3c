// AccountIndex: the roster's open-addressing table from account key to position.
#pragma once

#include <cstddef>
#include <cstdint>

#include "byte_buffer.h"

namespace qel {

// A power-of-two table of (hash, position) pairs, probed linearly and kept at most half full.
// It holds no keys: whoever finds compares the keys at the positions its hash matches.
class AccountIndex {
 public:
  AccountIndex() { Resize(kLeastSlots); }

  // The slot holding a position whose key same(position) accepts, or the empty slot where the
  // key would go.
  template <typename Same>
  std::size_t Find(std::uint32_t hash, Same same) const {
    const std::size_t mask = slotCount_ - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = Slots()[at];
      if (slot.position == 0 || (slot.hash == hash && same(slot.position))) return at;
    }
  }

  // Starts fetching the first slot of the hash, for a Find a little later.
  void Prefetch([[maybe_unused]] std::uint32_t hash) const {
#if defined(__GNUC__)
    __builtin_prefetch(Slots() + (hash & (slotCount_ - 1)));
#endif
  }

  // 1-based; 0 for an empty slot.
  std::uint32_t PositionAt(std::size_t slot) const { return Slots()[slot].position; }

  // Fills the empty slot Find gave.
  void Put(std::size_t slot, std::uint32_t hash, std::uint32_t position) {
    Slots()[slot] = {hash, position};
  }

  // True when the table holds room for this many keys; a slot found before growing is no longer
  // the key's slot after.
  bool Holds(std::size_t keys) const { return keys <= slotCount_ / 2; }
  // Grows the table (never shrinks it) to hold this many keys.
  void Reserve(std::size_t keys);

  std::size_t SlotCount() const { return slotCount_; }

 private:
  static constexpr std::size_t kLeastSlots = 16;
  struct Slot {
    std::uint32_t hash;
    std::uint32_t position;
  };
  void Resize(std::size_t slotCount);
  Slot* Slots() const { return reinterpret_cast<Slot*>(slots_.Data()); }

  ByteBuffer slots_;  // zeros: every slot empty
  std::size_t slotCount_ = 0;
};

}  // namespace qel
