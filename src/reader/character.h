// CCharacter: what the reader keeps of one character of the database file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace qel {

// A string that ends with the statement that made it: a record must not view it.
template <typename T>
concept TemporaryString = std::is_same_v<T, std::string>;

// A player record. It owns no text: each text views bytes held elsewhere (in the roster's bytes
// for a record the roster gave out, valid until the roster next grows) and stays valid only as
// long as those bytes; a text setter refuses a temporary string.
class CCharacter {
 public:
  void SetPlayerName(std::string_view v) { PlayerName_ = v; }
  template <TemporaryString T>
  void SetPlayerName(T&&) = delete;
  std::string_view PlayerName() const { return PlayerName_; }
  void SetAccountName(std::string_view v) { AccountName_ = v; }
  template <TemporaryString T>
  void SetAccountName(T&&) = delete;
  std::string_view AccountName() const { return AccountName_; }
  void SetIP(std::string_view v) { IP_ = v; }
  template <TemporaryString T>
  void SetIP(T&&) = delete;
  std::string_view IP() const { return IP_; }
  void SetShipCnt(std::int16_t v) { ShipCnt_ = v; }
  std::int16_t ShipCnt() const { return ShipCnt_; }
  void SetShip1Type(std::string_view v) { Ship1Type_ = v; }
  template <TemporaryString T>
  void SetShip1Type(T&&) = delete;
  std::string_view Ship1Type() const { return Ship1Type_; }
  void SetShip2Type(std::string_view v) { Ship2Type_ = v; }
  template <TemporaryString T>
  void SetShip2Type(T&&) = delete;
  std::string_view Ship2Type() const { return Ship2Type_; }
  void SetShip3Type(std::string_view v) { Ship3Type_ = v; }
  template <TemporaryString T>
  void SetShip3Type(T&&) = delete;
  std::string_view Ship3Type() const { return Ship3Type_; }
  void SetShip1Name(std::string_view v) { Ship1Name_ = v; }
  template <TemporaryString T>
  void SetShip1Name(T&&) = delete;
  std::string_view Ship1Name() const { return Ship1Name_; }
  void SetShip2Name(std::string_view v) { Ship2Name_ = v; }
  template <TemporaryString T>
  void SetShip2Name(T&&) = delete;
  std::string_view Ship2Name() const { return Ship2Name_; }
  void SetShip3Name(std::string_view v) { Ship3Name_ = v; }
  template <TemporaryString T>
  void SetShip3Name(T&&) = delete;
  std::string_view Ship3Name() const { return Ship3Name_; }
  void SetGlicko(std::int32_t v) { Glicko_ = v; }
  std::int32_t Glicko() const { return Glicko_; }
  void SetCurPrestige(std::int32_t v) { CurPrestige_ = v; }
  std::int32_t CurPrestige() const { return CurPrestige_; }
  void SetLifePrestige(std::int32_t v) { LifePrestige_ = v; }
  std::int32_t LifePrestige() const { return LifePrestige_; }
  void SetRace(std::string_view v) { Race_ = v; }
  template <TemporaryString T>
  void SetRace(T&&) = delete;
  std::string_view Race() const { return Race_; }
  void SetNumAccounts(std::int16_t v) { NumAccounts_ = v; }
  std::int16_t NumAccounts() const { return NumAccounts_; }

 private:
  std::string_view PlayerName_;
  std::string_view AccountName_;
  std::string_view IP_;
  std::string_view Ship1Type_;
  std::string_view Ship2Type_;
  std::string_view Ship3Type_;
  std::string_view Ship1Name_;
  std::string_view Ship2Name_;
  std::string_view Ship3Name_;
  std::string_view Race_;
  std::int32_t Glicko_ = 0;
  std::int32_t CurPrestige_ = 0;
  std::int32_t LifePrestige_ = 0;
  std::int16_t ShipCnt_ = 0;
  std::int16_t NumAccounts_ = 1;
};

// The races, each known by the first letter of a character's first ship type. The roster holds
// a race as its number: 0 for none, 1..kRaceCount.
inline constexpr std::uint8_t kRaceCount = 8;
// The race of a first ship type; 0 when its first letter is none of the races'.
std::uint8_t RaceOfShipType(std::string_view ship1Type);
// The race's name; empty for 0.
std::string_view RaceName(std::uint8_t race);
// The number of a race's name, 0 for an empty one; throws std::invalid_argument for a text that
// names no race.
std::uint8_t RaceNamed(std::string_view name);

}  // namespace qel
