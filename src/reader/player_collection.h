// PlayerCollection: the roster, ordered, keyed by account name without regard to letter case.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "account_index.h"
#include "account_key.h"
#include "character.h"
#include "flat_buffer.h"
#include "roster_entry.h"

namespace qel {

// Entries of fixed size in one array, all their texts in one buffer of bytes, and a table of
// (hash, position) pairs: adding an account allocates nothing of its own.
class PlayerCollection {
 public:
  // Where a new entry takes its texts after the account name: in the order of RosterText, each
  // copied as it is given, so a text may view bytes that the next read will replace. Texts not
  // given stay empty.
  class NewEntry {
   public:
    RosterEntry& Fields() { return entry_; }
    void AppendText(std::string_view text) {
      if (next_ >= kRosterTextCount || text.size() > kRosterTextMax) Refuse();
      entry_.textLength[next_++] = static_cast<std::uint16_t>(text.size());
      texts_.Append(text.data(), text.size());
    }

   private:
    friend class PlayerCollection;
    NewEntry(FlatBuffer<char>& texts, RosterEntry& entry) : texts_(texts), entry_(entry) {}
    [[noreturn]] void Refuse() const;
    FlatBuffer<char>& texts_;
    RosterEntry& entry_;
    int next_ = kAccountNameText + 1;
  };

  // Adds the record under its account name; false, and nothing added, when the key is already
  // present. Throws std::invalid_argument for a race that is not one of the races' names and
  // std::length_error for a text over kRosterTextMax bytes.
  bool Add(const CCharacter& player);

  // The sums of the entry held under the key; when there is none, adds an entry under it, the
  // key as its account name and the rest from fill(NewEntry&), and returns null. fill may run
  // for a key that turns out to be held, what it gave then dropped; nothing is added when it
  // throws.
  template <typename Fill>
  AccountSums* FindOrAdd(std::string_view key, Fill fill) {
    const std::uint32_t hash = AccountKeyHash(key);
    RosterEntry entry;
    entry.textAt = texts_.Size();
    // Copies the texts; the key is then read from the copy, as fill may replace the bytes it
    // viewed.
    const auto start = [&] {
      NewEntry added(texts_, entry);
      AppendKey(entry, key);
      fill(added);
      key = entry.AccountName(texts_.Data());
    };
    // While new accounts come in a row, the table's slot is most likely far from the cache: the
    // entry is written while it is fetched, and dropped if the key is held after all.
    const bool early = newInARow_ >= kEarlyAfterNew;
    try {
      if (early) {
        index_.Prefetch(hash);
        start();
      }
      std::size_t slot = SlotOf(key, hash);
      if (const std::uint32_t held = index_.PositionAt(slot)) {
        texts_.Truncate(entry.textAt);
        newInARow_ = 0;
        return &entries_[held - 1].sums;
      }
      if (!early) start();
      slot = MakeRoom(key, hash, slot);
      entries_.PushBack(entry);  // cannot throw: MakeRoom made room
      index_.Put(slot, hash, static_cast<std::uint32_t>(entries_.Size()));
      if (newInARow_ < kEarlyAfterNew) ++newInARow_;
      return nullptr;
    } catch (...) {
      texts_.Truncate(entry.textAt);
      throw;
    }
  }

  // The record held under the key.
  std::optional<CCharacter> Find(std::string_view key) const;
  // 1-based position, in order of addition. The record's texts view the roster's bytes: valid
  // until the roster next grows.
  CCharacter Item(std::int64_t position) const;
  std::int64_t Count() const { return static_cast<std::int64_t>(entries_.Size()); }

  // Every entry in order of addition, and the texts they hold: for a report that reads the whole
  // roster without a record per entry. Valid until the roster next grows.
  std::span<const RosterEntry> Entries() const { return {entries_.Data(), entries_.Size()}; }
  std::string_view Text(const RosterEntry& entry, RosterText which) const {
    const char* at = texts_.Data() + entry.textAt;
    for (int i = 0; i < which; ++i) at += entry.textLength[i];
    return {at, entry.textLength[which]};
  }

  // Room for this many accounts, and this many bytes of their texts, before anything must grow.
  // Room not yet used costs address space only: large blocks are touched as they fill.
  void Reserve(std::size_t accounts, std::size_t textBytes) {
    index_.Reserve(accounts);
    entries_.Reserve(accounts);
    texts_.Reserve(textBytes);
  }

 private:
  std::size_t SlotOf(std::string_view key, std::uint32_t hash) const {
    return index_.Find(hash, [&](std::uint32_t position) {
      return SameAccountKey(key, entries_[position - 1].AccountName(texts_.Data()));
    });
  }
  // Grows the table and the entries so that one more fits; the slot for the key after.
  std::size_t MakeRoom(std::string_view key, std::uint32_t hash, std::size_t slot);
  void AppendKey(RosterEntry& entry, std::string_view key);
  CCharacter Record(const RosterEntry& entry) const;

  static constexpr int kEarlyAfterNew = 4;

  FlatBuffer<RosterEntry> entries_;
  FlatBuffer<char> texts_;
  AccountIndex index_;
  int newInARow_ = 0;  // keys found new in a row, up to kEarlyAfterNew
};

}  // namespace qel
