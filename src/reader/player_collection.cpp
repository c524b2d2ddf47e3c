// The roster: adding, finding and reading entries.
#include "player_collection.h"

#include <functional>
#include <limits>
#include <stdexcept>

namespace qel {

namespace {
constexpr const char* kTooLong = "a roster text is over 32767 bytes";

// Entries keep text lengths in 16 bits, so the size is checked before the cast; a longer text
// throws instead of being cut short.
std::uint16_t LengthOf(std::string_view text) {
  if (text.size() > kRosterTextMax) throw std::length_error(kTooLong);
  return static_cast<std::uint16_t>(text.size());
}
}  // namespace

// The count is tested first, so a surplus text that is also too long is reported as surplus.
void PlayerCollection::NewEntry::Refuse() const {
  if (next_ >= kRosterTextCount) throw std::logic_error("a roster entry has no further text");
  throw std::length_error(kTooLong);
}

// Runs before the entry is stored, so a throw here leaves the entries without the new account.
std::size_t PlayerCollection::MakeRoom(std::string_view key, std::uint32_t hash, std::size_t slot) {
  const std::size_t count = entries_.Size();
  // Positions are 32 bits; the table's own limit is lower still.
  if (count >= std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("the roster holds too many accounts");
  // Doubling keeps copying rare over many additions: the first account makes room for 16, the 17th
  // for 32.
  if (count == entries_.Capacity()) entries_.Reserve(count < 16 ? 16 : count * 2);
  if (index_.Holds(count + 1)) return slot;
  index_.Reserve(count + 1);
  // Growing the table can move its slots, so the one found earlier no longer counts and the key is
  // looked up again.
  return SlotOf(key, hash);
}

// Must run before any other text of the entry is appended: the account name starts at textAt and
// the rest follow it.
void PlayerCollection::AppendKey(RosterEntry& entry, std::string_view key) {
  entry.textLength[kAccountNameText] = LengthOf(key);
  texts_.Append(key.data(), key.size());
}

bool PlayerCollection::Add(const CCharacter& player) {
  // Looked up before the roster is touched, so an unknown race changes nothing.
  const std::uint8_t race = RaceNamed(player.Race());
  // The order must be that of RosterText, because Record picks the texts out again by those
  // indexes.
  std::string_view texts[kRosterTextCount] = {
      player.AccountName(), player.Ship1Type(),  player.Ship1Name(),
      player.Ship2Type(),   player.Ship2Name(),  player.Ship3Type(),
      player.Ship3Name(),   player.PlayerName(), player.IP()};
  std::size_t length = 0;
  for (const std::string_view text : texts) length += LengthOf(text);
  // The record may view this roster's own bytes, which move when they grow: the room is made
  // first and such texts found again by their offsets.
  if (length > texts_.Capacity() - texts_.Size()) {
    const char* oldBytes = texts_.Data();
    const std::size_t oldSize = texts_.Size();
    std::size_t offset[kRosterTextCount];
    for (int i = 0; i < kRosterTextCount; ++i) {
      // std::less orders even pointers into unrelated buffers, which a plain < does not promise.
      // With 100 bytes held, a text starting at byte 40 gets offset 40; one from elsewhere gets
      // 100, which the loop below leaves alone.
      const bool own = oldBytes && !std::less<const char*>{}(texts[i].data(), oldBytes) &&
                       std::less<const char*>{}(texts[i].data(), oldBytes + oldSize);
      offset[i] = own ? static_cast<std::size_t>(texts[i].data() - oldBytes) : oldSize;
    }
    texts_.ReserveMore(length);
    for (int i = 0; i < kRosterTextCount; ++i)
      if (offset[i] < oldSize) texts[i] = {texts_.Data() + offset[i], texts[i].size()};
  }
  // FindOrAdd returns null for a new entry, hence the negation.
  return !FindOrAdd(texts[kAccountNameText], [&](NewEntry& added) {
    RosterEntry& entry = added.Fields();
    entry.sums = {player.Glicko(), player.CurPrestige(), player.LifePrestige(),
                  player.NumAccounts()};
    entry.shipCnt = player.ShipCnt();
    entry.race = race;
    // Starts after the account name, which FindOrAdd has already appended.
    for (int i = kAccountNameText + 1; i < kRosterTextCount; ++i) added.AppendText(texts[i]);
  });
}

// Only lengths are stored, so each text's start is the sum of those before it: with lengths 5 and
// 3, the third begins at textAt + 8.
CCharacter PlayerCollection::Record(const RosterEntry& entry) const {
  const char* at = texts_.Data() + entry.textAt;
  std::string_view texts[kRosterTextCount];
  for (int i = 0; i < kRosterTextCount; ++i) {
    texts[i] = {at, entry.textLength[i]};
    at += entry.textLength[i];
  }
  CCharacter player;
  player.SetAccountName(texts[kAccountNameText]);
  player.SetShip1Type(texts[kShip1TypeText]);
  player.SetShip1Name(texts[kShip1NameText]);
  player.SetShip2Type(texts[kShip2TypeText]);
  player.SetShip2Name(texts[kShip2NameText]);
  player.SetShip3Type(texts[kShip3TypeText]);
  player.SetShip3Name(texts[kShip3NameText]);
  player.SetPlayerName(texts[kPlayerNameText]);
  player.SetIP(texts[kIPText]);
  player.SetGlicko(entry.sums.glicko);
  player.SetCurPrestige(entry.sums.curPrestige);
  player.SetLifePrestige(entry.sums.lifePrestige);
  player.SetNumAccounts(entry.sums.numAccounts);
  player.SetShipCnt(entry.shipCnt);
  player.SetRace(RaceName(entry.race));
  return player;
}

std::optional<CCharacter> PlayerCollection::Find(std::string_view key) const {
  const std::uint32_t position = index_.PositionAt(SlotOf(key, AccountKeyHash(key)));
  // The table's positions count from 1, which leaves 0 to mean that no entry has this key.
  if (position == 0) return std::nullopt;
  return Record(entries_[position - 1]);
}

CCharacter PlayerCollection::Item(std::int64_t position) const {
  if (position < 1 || position > Count()) throw std::out_of_range("roster position out of range");
  return Record(entries_[static_cast<std::size_t>(position - 1)]);
}

}  // namespace qel
