// Composes campaign database files (".sds") byte by byte from a readable description.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sds {

// Tags of the classes the reader knows, with their leading ".".
inline constexpr std::string_view kCharacterTag = ".?AVtServCharacter@@";
inline constexpr std::string_view kShipTag = ".?AVtShip@@";
inline constexpr std::string_view kMapDescTag = ".?AVtMetaMapDesc@@";
inline constexpr std::string_view kMapHexTag = ".?AVtMetaMapHex@@";
inline constexpr std::string_view kTensionTag = ".?AVtPoliticalTensionMatrix@@";
inline constexpr std::string_view kNewsTag = ".?AVtNewsStory@@";
inline constexpr std::string_view kMissionsTag = ".?AVtPreparedMissions@@";

// Fixed lengths the reader assumes whatever the size fields say.
inline constexpr std::size_t kMapDescBytes = 57;
inline constexpr std::size_t kMapHexBytes = 108;
inline constexpr std::size_t kMinShipBytes = 50;  // the owner id ends at offset 49
inline constexpr std::size_t kMaxLeadText = 36;   // offsets 25..60; the name length sits at 61

// The bytes 0..3 of every record when no filler stream is chosen.
inline constexpr std::uint32_t kDefaultSerial = 1;

std::string Le32(std::uint32_t v);           // 4 bytes little-endian
std::string Counted(std::string_view text);  // Le32(size) + text

// Source of the bytes in places the reader never looks at (gaps, record bytes 0..3, ship bodies).
// The default gives zeros and a constant serial, so equal descriptions give equal bytes; a seeded
// filler gives noise, which shows a reader that looks where it should not.
class Filler {
 public:
  Filler() = default;
  static Filler Random(std::uint64_t seed);

  void Append(std::string& out, std::size_t n);
  std::uint32_t NextSerial();  // for record bytes 0..3

 private:
  std::optional<std::mt19937_64> rng_;
  std::uint32_t serial_ = kDefaultSerial;
};

struct HeaderSpec {
  std::string leadText = "QEL V7 campaign save";  // at most kMaxLeadText bytes
  std::optional<std::uint32_t> leadLength;        // L1 override (default leadText.size()+1)
  std::string campaignName = "Frontier Wars", description, earlyMap, midMap, lateMap;
  std::vector<std::string> missions;
  std::optional<std::uint32_t> missionCount;  // override M
  std::vector<std::uint32_t> races;
  std::optional<std::uint32_t> raceCount;  // override N
  std::uint32_t unknownBlock = 0;
  std::string campaignNameRepeated;
  std::uint32_t turnsPassed = 0, startingYear = 0, accountsMade = 0, accountsAllowed = 0,
                playersLoggedIn = 0, playersLoggedInMax = 0;
  std::string serverVersion, serverVersionRepeated;
};

struct ShipEntry {
  std::string type, name;
};

struct CharacterSpec {
  std::uint32_t id = 0;
  std::vector<ShipEntry> ships = {{"Fighter", "Ship"}};
  std::optional<std::uint32_t> shipCount;  // override n
  std::uint32_t retention = 20;
  std::string playerName = "Player";
  std::uint32_t glicko = 0, curPrestige = 0, lifePrestige = 0;
  bool human = true;  // an AI record ends 62 bytes after the lifetime prestige
  std::string account = "account", ip = "10.0.0.1";
  std::optional<std::uint32_t> size;  // override S
  std::string trailing;  // extra bytes after the normal end (S grows unless overridden)
};

// Header length with every text empty and no missions or races.
inline constexpr std::size_t kEmptyHeaderBytes = 182;

std::string HeaderBytes(const HeaderSpec&);
std::string CharacterRecord(const CharacterSpec&);
std::string ShipRecord(std::uint32_t ownerId, std::size_t totalSize = 120);  // totalSize >= 50
std::string MapDescRecord(std::uint32_t a, std::uint32_t b);
std::string MapHexRecord(std::array<std::uint32_t, 6> values = {},
                         std::string_view tag = kMapHexTag);
std::string FramedRecord(std::string_view tag, std::string_view payload);  // size, tag length
std::string RawFrame(std::uint32_t size, std::uint32_t tagLength, std::string_view tagBytes,
                     std::string_view rest);  // nothing computed

// The same records appended to `out`, taking the filler bytes from `filler`. The functions above
// are these with a default Filler. Invalid descriptions throw std::invalid_argument.
void AppendHeader(std::string& out, const HeaderSpec&, Filler&);
void AppendCharacter(std::string& out, const CharacterSpec&, Filler&);
// `body` goes at offset 50, after the owner id; the rest up to totalSize is filler.
void AppendShip(std::string& out, std::uint32_t ownerId, std::size_t totalSize, Filler&,
                std::string_view body = {});
void AppendMapDesc(std::string& out, std::uint32_t a, std::uint32_t b, Filler&);
void AppendMapHex(std::string& out, const std::array<std::uint32_t, 6>& values,
                  std::string_view tag, Filler&);
void AppendFramed(std::string& out, std::string_view tag, std::string_view payload, Filler&);
void AppendRawFrame(std::string& out, std::uint32_t size, std::uint32_t tagLength,
                    std::string_view tagBytes, std::string_view rest, Filler&);

// Fluent composition of a whole file; each call appends. With the default Filler a record added
// here has the same bytes as the free function of the same name gives.
class DatabaseBuilder {
 public:
  DatabaseBuilder() = default;
  explicit DatabaseBuilder(Filler filler) : filler_(std::move(filler)) {}

  DatabaseBuilder& Header(const HeaderSpec& = {});
  DatabaseBuilder& Character(const CharacterSpec&);
  DatabaseBuilder& Ship(std::uint32_t ownerId, std::size_t totalSize = 120);
  DatabaseBuilder& Map(std::uint32_t a, std::uint32_t b);  // description + a*b well-formed hexes
  DatabaseBuilder& Record(std::string_view tag, std::string_view payload = {});
  DatabaseBuilder& Raw(std::string_view bytes);

  std::size_t Offset() const { return bytes_.size(); }  // offset of the next record
  const std::string& Bytes() const { return bytes_; }
  void WriteFile(const std::filesystem::path& path) const;  // throws std::runtime_error

 private:
  std::string bytes_;
  Filler filler_;
};

}  // namespace sds
