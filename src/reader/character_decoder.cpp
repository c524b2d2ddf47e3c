// Character records: player record, human or AI, kind code, remove flag and the roster.
#include <algorithm>
#include <limits>

#include "db_parser.h"
#include "parse_failure.h"

namespace qel {

namespace {
// Offsets inside a character record, from its first byte.
constexpr std::int64_t kShipCountAt = 58;
constexpr std::int64_t kRetentionAt = 80;
constexpr std::int64_t kFirstShipAt = 84;
constexpr std::int64_t kShipGap = 26;
constexpr std::int64_t kAITail = 62;  // after lifetime prestige, to the end of an AI record
constexpr std::int64_t kHumanEndAfterQ = 129;  // plus A + I: where a human record is taken to end

// The shortest span a human record is read over: one ship and every text empty (q = 104).
constexpr std::int64_t kLeastHumanSpan = kFirstShipAt + 20 + kHumanEndAfterQ;
// The roster is sized up front for the human records the file could hold, but for no more than
// this many accounts: room reserved counts against a limit on address space even while unused.
// Past it the roster grows by doubling.
constexpr std::int64_t kRosterReservedAtMost = std::int64_t{1} << 16;
// About how many bytes of texts an account keeps: all of them, or its name alone.
constexpr std::int64_t kRosterTextsPerAccount = 64;
constexpr std::int64_t kRosterNamePerAccount = 16;

// An account merge is all or nothing: it fails before any sum is stored.
void MergeInto(AccountSums& held, std::int32_t glicko, std::int32_t curPrestige,
               std::int32_t lifePrestige) {
  const auto sum = [](std::int32_t a, std::int32_t b) {
    const std::int64_t s = std::int64_t{a} + b;
    if (s > std::numeric_limits<std::int32_t>::max() ||
        s < std::numeric_limits<std::int32_t>::min())
      throw RecordError("an account sum overflows 32 bits");
    return static_cast<std::int32_t>(s);
  };
  const std::int32_t cur = sum(held.curPrestige, curPrestige);
  const std::int32_t life = sum(held.lifePrestige, lifePrestige);
  const std::int32_t rating = sum(held.glicko, glicko);
  if (held.numAccounts >= kInt16Max) throw RecordError("the account count passes 32767");
  held.curPrestige = cur;
  held.lifePrestige = life;
  held.glicko = rating;
  ++held.numAccounts;
}
}  // namespace

// Where a text of the record lies; the texts are copied only for a record the roster takes.
struct TextField {
  std::int64_t at = 0;
  std::int32_t length = 0;
};

// Entered at the hand-over position (record start + 14). True when decoded, the cursor after
// what was consumed: q + 74 for an AI character, q + 129 + A + I for a human one. False for a
// ship count of 0 or a 16-bit field over 32767; the kind code and remove flag are written only
// once human or AI is known. A merge that overflows throws RecordError, the held entry unchanged.
bool CDBParser::ParseCharacter(std::int32_t size, std::string_view tag) {
  if (tag != kCharacterTag) return false;
  const std::int64_t r = dCursor - 14;
  lastCharacter_ = {};

  // The cursor is kept here and stored on the way out, whichever way that is.
  std::int64_t cursor = dCursor;
  struct CursorOut {
    std::int64_t& to;
    const std::int64_t& from;
    ~CursorOut() { to = from; }
  } cursorOut{dCursor, cursor};

  // Every number is read through the record's cursor; the texts only after the last of them.
  RecordCursor record(source_, r);
  // A 16-bit field at a record offset; false when it is over 32767.
  auto field16 = [&](std::int64_t at, std::int32_t& value) {
    cursor = r + at + 4;
    value = record.Number(at + 4);
    return value <= kInt16Max;
  };

  std::int32_t shipCount = 0;
  if (!field16(kShipCountAt, shipCount) || shipCount == 0) return false;
  std::int32_t retention = 0;
  if (!field16(kRetentionAt, retention)) return false;

  TextField shipTypes[3];
  TextField shipNames[3];
  std::int64_t e = kFirstShipAt;
  std::int64_t p = 0;
  for (std::int32_t k = 1; k <= shipCount; ++k) {
    std::int32_t typeLength = 0;
    std::int32_t nameLength = 0;
    if (!field16(e, typeLength)) return false;
    const std::int64_t typeAt = e + 4;
    if (!field16(typeAt + typeLength + 4, nameLength)) return false;
    const std::int64_t nameAt = typeAt + typeLength + 8;
    if (k <= 3) {
      shipTypes[k - 1] = {r + typeAt, typeLength};
      shipNames[k - 1] = {r + nameAt, nameLength};
    }
    p = nameAt + nameLength;
    e = p + kShipGap;
  }

  std::int32_t nameLength = 0;
  if (!field16(p + 4, nameLength)) return false;
  const TextField playerName{r + p + 8, nameLength};
  lastCharacter_ = {playerName.at, nameLength, retention};
  const std::int64_t q = p + 8 + nameLength;
  const std::int32_t glicko = record.Number(q + 4);
  const std::int32_t curPrestige = record.Number(q + 8);
  const std::int32_t lifePrestige = record.Number(q + 12);
  cursor = r + q + 12;

  if (q + 66 == size) {
    cursor = r + q + 12 + kAITail;
    ++iAIChars;
    aiRetention_.Add(retention);
    lObjectKind = kAICharacter;
    boRemove = retention < kRetentionKept;
    return true;  // AI characters do not enter the roster
  }

  boRemove = false;
  lObjectKind = kHumanCharacter;
  ++iHumanChars;
  std::int32_t accountLength = 0;
  if (!field16(q + 74, accountLength)) return false;
  const TextField account{r + q + 78, accountLength};
  std::int32_t ipLength = 0;
  if (!field16(q + 82 + accountLength, ipLength)) return false;
  const TextField ip{r + q + 86 + accountLength, ipLength};
  cursor = r + q + kHumanEndAfterQ + accountLength + ipLength;

  PlayerCollection& roster = *PlayerCollection_;
  if (roster.Count() == 0) {
    const std::int64_t accounts =
        std::clamp(dFileLen / kLeastHumanSpan, std::int64_t{0}, kRosterReservedAtMost);
    const std::int64_t textBytes =
        rosterTextsWanted_ ? kRosterTextsPerAccount : kRosterNamePerAccount;
    roster.Reserve(static_cast<std::size_t>(accounts),
                   static_cast<std::size_t>(std::min(dFileLen, accounts * textBytes)));
  }
  // Each text is copied into the roster before the next is read: a read may move the window.
  std::string scratch;
  auto text = [&](const TextField& field) { return source_.Text(field.at, field.length, scratch); };
  AccountSums* held = roster.FindOrAdd(text(account), [&](PlayerCollection::NewEntry& added) {
    RosterEntry& entry = added.Fields();
    entry.sums = {glicko, curPrestige, lifePrestige, 1};
    entry.shipCnt = static_cast<std::int16_t>(shipCount);
    if (shipTypes[0].length > 0) {
      const char letter = static_cast<char>(source_.Byte(shipTypes[0].at));
      entry.race = RaceOfShipType({&letter, 1});
    }
    if (!rosterTextsWanted_) return;
    for (int k = 0; k < 3; ++k) {
      added.AppendText(text(shipTypes[k]));
      added.AppendText(text(shipNames[k]));
    }
    added.AppendText(text(playerName));
    added.AppendText(text(ip));
  });
  // A further character under an account the roster holds: merged into the entry held.
  if (held) MergeInto(*held, glicko, curPrestige, lifePrestige);
  return true;
}

}  // namespace qel
