// CCharacter: what the reader keeps of one character of the database file.
#pragma once

#include <cstdint>
#include <string>

namespace qel {

// A plain value holder. NumAccounts is held as its decimal text, as the roster has always
// stored it; the getter turns it back into a number.
class CCharacter {
 public:
  void SetPlayerName(std::string v) { PlayerName_ = std::move(v); }
  const std::string& PlayerName() const { return PlayerName_; }
  void SetAccountName(std::string v) { AccountName_ = std::move(v); }
  const std::string& AccountName() const { return AccountName_; }
  void SetIP(std::string v) { IP_ = std::move(v); }
  const std::string& IP() const { return IP_; }
  void SetShipCnt(std::int16_t v) { ShipCnt_ = v; }
  std::int16_t ShipCnt() const { return ShipCnt_; }
  void SetShip1Type(std::string v) { Ship1Type_ = std::move(v); }
  const std::string& Ship1Type() const { return Ship1Type_; }
  void SetShip2Type(std::string v) { Ship2Type_ = std::move(v); }
  const std::string& Ship2Type() const { return Ship2Type_; }
  void SetShip3Type(std::string v) { Ship3Type_ = std::move(v); }
  const std::string& Ship3Type() const { return Ship3Type_; }
  void SetShip1Name(std::string v) { Ship1Name_ = std::move(v); }
  const std::string& Ship1Name() const { return Ship1Name_; }
  void SetShip2Name(std::string v) { Ship2Name_ = std::move(v); }
  const std::string& Ship2Name() const { return Ship2Name_; }
  void SetShip3Name(std::string v) { Ship3Name_ = std::move(v); }
  const std::string& Ship3Name() const { return Ship3Name_; }
  void SetGlicko(std::int32_t v) { Glicko_ = v; }
  std::int32_t Glicko() const { return Glicko_; }
  void SetCurPrestige(std::int32_t v) { CurPrestige_ = v; }
  std::int32_t CurPrestige() const { return CurPrestige_; }
  void SetLifePrestige(std::int32_t v) { LifePrestige_ = v; }
  std::int32_t LifePrestige() const { return LifePrestige_; }
  void SetRace(std::string v) { Race_ = std::move(v); }
  const std::string& Race() const { return Race_; }
  void SetNumAccounts(std::int16_t v) { NumAccounts_ = std::to_string(v); }
  std::int16_t NumAccounts() const;

 private:
  std::string PlayerName_;
  std::string AccountName_;
  std::string IP_;
  std::int16_t ShipCnt_ = 0;
  std::string Ship1Type_;
  std::string Ship2Type_;
  std::string Ship3Type_;
  std::string Ship1Name_;
  std::string Ship2Name_;
  std::string Ship3Name_;
  std::int32_t Glicko_ = 0;
  std::int32_t CurPrestige_ = 0;
  std::int32_t LifePrestige_ = 0;
  std::string Race_;
  std::string NumAccounts_ = "1";
};

}  // namespace qel
