// Content and order of synthetic campaign databases: names, characters, ships, map, other records.
#include "campaign_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <span>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "database_builder.h"

namespace sds {
namespace {

constexpr std::uint32_t kMaxShort = 32767;       // numbers the reader shows or uses as lengths
constexpr std::uint32_t kMaxHexes = 32766;       // the reader's running hex number must not pass
// Retention is drawn from 0..40, so 14 of 41 values, about a third of the AI characters, fall
// below this. They are still written to the file; only the counts treat them as gone.
constexpr std::uint32_t kRemoveBelow = 14;       // AI characters below this retention are dropped
constexpr std::uint32_t kMaxShipsPerChar = 300;  // keeps a character record under 32767 bytes
constexpr std::uint32_t kMaxShipBytes = 8 + kMaxShort;
// ScaleCount() stops here too, which keeps its double within the range of a 32-bit count.
constexpr std::uint32_t kMaxCount = 100'000'000;  // far beyond any file that fits in memory
constexpr double kMiB = 1048576.0;
constexpr double kMaxSizeMb = 4096;

// Draws with fixed formulas, since the standard distributions differ between library versions.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : rng_(seed) {}
  // A bound of 0 yields 0 without using up a draw. Each real call takes one number from the
  // stream, so adding or removing a call changes everything drawn after it for the same seed.
  std::uint64_t Below(std::uint64_t n) { return n == 0 ? 0 : rng_() % n; }
  std::uint32_t Range(std::uint32_t lo, std::uint32_t hi) {  // inclusive
    // The span is computed in 64 bits, so the full range 0..0xFFFFFFFF does not wrap to 0. Needs
    // lo <= hi.
    return lo + static_cast<std::uint32_t>(Below(std::uint64_t{hi} - lo + 1));
  }
  // The top 53 bits fill a double's mantissa exactly, giving a value from 0 up to but not
  // including 1. NextAccount() relies on 1 being impossible when it turns the result into an
  // index.
  double Unit() { return static_cast<double>(rng_() >> 11) * 0x1.0p-53; }
  bool Chance(double p) { return Unit() < p; }
  std::string_view Pick(std::span<const std::string_view> words) {
    // The list must not be empty: Below(0) gives 0, and there would be no element 0 to return.
    return words[Below(words.size())];
  }

 private:
  std::mt19937_64 rng_;
};

// Mixes the seed so that the filler stream is unrelated to the structure stream.
std::uint64_t FillerSeed(std::uint64_t seed) {
  // This is one SplitMix64 step. Unsigned wrap-around is intended, and since the mapping is one to
  // one, different seeds give different filler seeds.
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// ---- Word lists. Bytes above 0x7F are Windows-1252 letters, as the server stores them.

constexpr std::string_view kFirstNames[] = {
    "Kira",  "Orin",  "Jax",   "Mira", "Talon", "Vex",   "Sera",   "Dax",   "Lyra",   "Rook",
    "Nova",  "Kade",  "Zara",  "Bren", "Ilsa",  "Cato",  "Renn",   "Tess",  "Varek",  "Juno",
    "Hale",  "Marek", "Soren", "Anya", "Corin", "Dara",  "Emeric", "Fenna", "Gideon", "Idris",
    "Jessa", "Kael",  "Lena",  "Milo", "Nadia", "Oskar", "Pia",    "Quinn", "Rhea",   "Silas",
    "Thane", "Ursa",  "Vance", "Wren", "Yara",  "Zane",  "Alric",  "Bryn",  "Cyra",   "Dorian"};
// A hex escape takes in as many hex digits as follow it, so the literal must be split after \xE9
// where the next letter is "e". Joined, the two would be read as a single escape that is too large
// for a char.
constexpr std::string_view kAccentedFirstNames[] = {"J\xF6rg",
                                                    "Ren\xE9"
                                                    "e",
                                                    "Bj\xF6rn",
                                                    "Zo\xEB",
                                                    "Chlo\xE9",
                                                    "\xC5"
                                                    "sa",
                                                    "Jos\xE9",
                                                    "Andr\xE9",
                                                    "M\xE4rta",
                                                    "\xC9lodie"};
constexpr std::string_view kLastNames[] = {
    "Vance",  "Tash",   "Korr",   "Alden",  "Reyes", "Stroud", "Marlow", "Quill",  "Thorne",
    "Voss",   "Calder", "Drake",  "Easton", "Falk",  "Grieve", "Hollis", "Ivers",  "Jarek",
    "Kessel", "Lorne",  "Mace",   "Nyland", "Oakes", "Pryce",  "Rusk",   "Sable",  "Tamsin",
    "Ulric",  "Varga",  "Wexley", "Yorke",  "Zorin", "Brandt", "Cole",   "Dunmore"};
constexpr std::string_view kAltSuffixes[] = {"Alt", "Two", "Jr", "II", "Prime", "Redux"};
constexpr std::string_view kAiRanks[] = {"Admiral",  "Captain",   "Commander", "Warlord",
                                         "Pirate",   "Commodore", "Raider",    "Marshal",
                                         "Overseer", "Smuggler",  "Corsair",   "Sentinel"};
constexpr std::string_view kAiTitles[] = {"Pirate Lord",   "Smuggler Boss", "Patrol Leader",
                                          "Convoy Escort", "Border Warden", "Raid Chief"};
constexpr std::string_view kHandlePrefixes[] = {
    "Star",  "Night", "Iron",   "Void",  "Dark",    "Red",  "Silver", "Storm", "Ghost", "Solar",
    "Rogue", "Frost", "Shadow", "Hyper", "Quantum", "Deep", "Lone",   "Wild",  "Nova",  "Steel"};
constexpr std::string_view kHandleSuffixes[] = {
    "wolf", "hawk", "runner", "blade", "fox",   "rider",   "strike", "fire",
    "wing", "ace",  "hunter", "pilot", "storm", "drifter", "viper",  "comet"};
constexpr std::string_view kHandles[] = {"Nebula", "Orion",   "Pulsar", "Quasar", "Vortex",
                                         "Zenith", "Tachyon", "Photon", "Helios", "Corona"};
constexpr std::string_view kShipTypesF[] = {"Falcon", "Falcon Mk II", "Fury", "Firebrand", "Fang"};
constexpr std::string_view kShipTypesK[] = {"Kestrel", "Kraken", "Kodiak", "Katana"};
constexpr std::string_view kShipTypesH[] = {"Hawk", "Hammerhead", "Harrier", "Heavy Cruiser",
                                            "Hornet"};
constexpr std::string_view kShipTypesG[] = {"Gunboat", "Gladius", "Gryphon", "Goliath"};
constexpr std::string_view kShipTypesL[] = {"Lancer", "Longbow", "Leviathan", "Lynx"};
constexpr std::string_view kShipTypesZ[] = {"Zephyr", "Zealot", "Zenith"};
constexpr std::string_view kShipTypesI[] = {"Interceptor", "Ironclad", "Ibis"};
constexpr std::string_view kShipTypesR[] = {"Raptor", "Reaver", "Ranger", "Rapier"};
// ShipType() picks a row first and a type within it second, so the rows are equally likely
// although they hold three to five types.
constexpr std::span<const std::string_view> kRaceShipTypes[] = {
    kShipTypesF, kShipTypesK, kShipTypesH, kShipTypesG,
    kShipTypesL, kShipTypesZ, kShipTypesI, kShipTypesR};
// Types whose first letter names no race.
constexpr std::string_view kOtherShipTypes[] = {"Corvette", "Destroyer", "Marauder", "Scout",
                                                "Transport"};
constexpr std::string_view kLowerShipTypes[] = {"scout",         "transport",   "freighter",
                                                "heavy cruiser", "falcon mk i", "gunboat"};
constexpr std::string_view kMarks[] = {" Mk II", " Mk III", " Mk IV", " Block 2"};
constexpr std::string_view kShipAdjectives[] = {
    "Dawn",   "Little", "Iron", "Silent",  "Crimson", "Lucky",    "Broken",    "Distant", "Golden",
    "Hollow", "Swift",  "Last", "Burning", "Quiet",   "Restless", "Wandering", "Bold",    "Grey"};
constexpr std::string_view kShipNouns[] = {
    "Runner", "Wing",  "Duke",   "Arrow",     "Star",     "Promise", "Dagger", "Horizon", "Spirit",
    "Lance",  "Ember", "Shadow", "Harbinger", "Wanderer", "Talon",   "Comet",  "Reach",   "Anvil"};
constexpr std::string_view kSingleShipNames[] = {"Spare",        "Patrol",  "Escort", "Backup",
                                                 "Mule",         "Hauler",  "Picket", "Decoy",
                                                 "Old Reliable", "Lifeboat"};
constexpr std::string_view kCampaignNames[] = {
    "Frontier Wars", "Rim Offensive", "Shattered Crown", "The Long Night",
    "Iron Tide",     "Core Uprising", "Ashes of Empire", "Border Storm"};
constexpr std::string_view kDescriptions[] = {
    "Border skirmishes along the rim", "Eight powers fight for the core worlds",
    "A fragile truce breaks apart", "Raiders exploit the collapse of the old patrol lanes",
    "Weekly campaign, persistent fleets, open recruitment"};
constexpr std::string_view kEarlyMaps[] = {"Rim Sector", "Outer Reach", "Frontier Belt"};
constexpr std::string_view kMidMaps[] = {"Core Sector", "Inner Lanes", "Trade Corridor"};
constexpr std::string_view kLateMaps[] = {"Homeworlds", "Capital Ring", "Final Approach"};
constexpr std::string_view kMissionNames[] = {
    "Escort Duty",   "Patrol", "Convoy Raid",   "Base Defense",
    "Recon Sweep",   "Strike", "Blockade Run",  "Search and Rescue",
    "Mine Clearing", "Ambush", "Hold the Line", "Supply Drop"};
constexpr std::string_view kPlaces[] = {
    "Core Sector",        "the Rim",   "Homeworld Prime",   "Kessel Gate",
    "the Ashfall Nebula", "Outpost 9", "the Trade Corridor"};
// Indexed by a number below races_, which WriteHeader() draws from 3..8. The list needs at least
// as many names as that upper bound.
constexpr std::string_view kRaceNames[] = {"Solvane", "Draketh", "Ossavi", "Turak",
                                           "Pellish", "Vandor",  "Qaru",   "Nethic"};
constexpr std::string_view kNewsEvents[] = {
    "fleet repels raid on", "claims victory at", "loses a carrier near",
    "signs a truce over",   "blockades",         "sends reinforcements to"};
constexpr std::string_view kUnknownTags[] = {
    ".?AVtAuction@@",    ".?AVtAuctionLot@@",  ".?AVtServGuild@@",   ".?AVtMarketOrder@@",
    ".?AVtTradeRoute@@", ".?AVtServFaction@@", ".?AVtBountyBoard@@", ".?AVtWormholeLink@@"};

// ---- Letter case of account names, as the server's code page folds it.

unsigned char FoldCase(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // 0xD7 is the multiplication sign and 0xF7 the division sign, so they sit 32 apart without being
  // a letter pair. The range ends at 0xDE because 0xDF, the sharp s, has no capital in this code
  // page.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  // These three accented capitals lie outside the Latin-1 block, with their small letters 0x10
  // higher. The capital at 0x9F is a further exception, its small letter being 0xFF.
  if (c == 0x8A || c == 0x8C || c == 0x8E) return c + 0x10;
  if (c == 0x9F) return 0xFF;
  return c;
}

// Mirror image of FoldCase(): a pair added to one must be added to the other, or CaseVariant()
// could produce a name that no longer folds to the same account.
unsigned char UpperCase(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0x9A || c == 0x9C || c == 0x9E) return c - 0x10;
  if (c == 0xFF) return 0x9F;
  return c;
}

// The folded form is the identity of an account: two names are the same account exactly when their
// folded forms match. HandleCandidate() also uses it, through Lowered(), to write handles in small
// letters.
std::string Folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
  return out;
}

// The same account name in another letter case, as players type it at another login.
std::string CaseVariant(const std::string& name, Dice& dice) {
  // A style can leave the name as it was, for example all small letters applied to "star_wolf", so
  // up to four styles are tried. If none changes it, the name comes back unchanged, and callers
  // must accept that.
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::string v = name;
    const std::uint64_t style = dice.Below(4);
    for (std::size_t i = 0; i < v.size(); ++i) {
      const auto c = static_cast<unsigned char>(v[i]);
      // The capital is derived from the small letter, so both are known whichever case c has.
      // Digits and underscores map to themselves and pass through all four styles.
      const unsigned char lower = FoldCase(c), upper = UpperCase(lower);
      unsigned char out = c;
      if (style == 0) out = upper;                                        // STARWOLF
      if (style == 1) out = lower;                                        // starwolf
      if (style == 2) out = (c == lower) ? upper : lower;                 // sTARwOLF
      if (style == 3) out = (i == 0) ? (c == lower ? upper : lower) : c;  // starwolf from Starwolf
      v[i] = static_cast<char>(out);
    }
    if (v != name) return v;
  }
  return name;
}

std::string Capitalized(std::string_view w) {
  std::string s(w);
  if (!s.empty()) s[0] = static_cast<char>(UpperCase(static_cast<unsigned char>(s[0])));
  return s;
}

std::string Lowered(std::string_view w) { return Folded(w); }

std::string FirstName(Dice& dice) {
  return std::string(dice.Chance(0.04) ? dice.Pick(kAccentedFirstNames) : dice.Pick(kFirstNames));
}

std::string HumanName(Dice& dice) {
  return FirstName(dice) + " " + std::string(dice.Pick(kLastNames));
}

std::string AiName(Dice& dice) {
  if (dice.Chance(0.2)) return std::string(dice.Pick(kAiTitles));
  return std::string(dice.Pick(kAiRanks)) + " " + std::string(dice.Pick(kLastNames));
}

std::string HandleCandidate(Dice& dice) {
  // Both words are drawn before the style is known, so the last two styles use up these draws as
  // well. Moving them into the cases would change the output for a given seed.
  const std::string_view pre = dice.Pick(kHandlePrefixes), suf = dice.Pick(kHandleSuffixes);
  switch (dice.Below(6)) {
    case 0:
      return std::string(pre) + std::string(suf);  // Starwolf
    case 1:
      return std::string(pre) + Capitalized(suf);  // StarWolf
    case 2:
      return Lowered(pre) + "_" + std::string(suf);  // star_wolf
    case 3:
      return Lowered(pre) + std::string(suf) + std::to_string(dice.Range(1, 99));  // starwolf7
    case 4:
      return std::string(dice.Pick(kHandles));  // Nebula
    default:
      return Lowered(FirstName(dice)) + std::to_string(dice.Range(1970, 2009));  // kira1987
  }
}

std::string IpText(Dice& dice) {
  // Documentation and private ranges only: no real address ends up in a demo file.
  static constexpr std::string_view kNets[] = {"192.0.2.", "198.51.100.", "203.0.113."};
  // Values 2 to 4 all reach the default, so three in five addresses come from the documentation
  // ranges. The last number stays within 1..254, which avoids 0 and 255.
  switch (dice.Below(5)) {
    case 0:
      return "10." + std::to_string(dice.Below(256)) + "." + std::to_string(dice.Below(256)) + "." +
             std::to_string(dice.Range(1, 254));
    case 1:
      return "192.168." + std::to_string(dice.Below(256)) + "." +
             std::to_string(dice.Range(1, 254));
    default:
      return std::string(dice.Pick(kNets)) + std::to_string(dice.Range(1, 254));
  }
}

std::string ShipType(Dice& dice) {
  const double r = dice.Unit();
  // One roll is split into bands: 5% small-letter types, the next 3% types that name no race, and
  // the remaining 92% race types, of which 15% get a mark appended.
  if (r < 0.05) return std::string(dice.Pick(kLowerShipTypes));
  if (r < 0.08) return std::string(dice.Pick(kOtherShipTypes));
  std::string t(dice.Pick(kRaceShipTypes[dice.Below(std::size(kRaceShipTypes))]));
  if (dice.Chance(0.15)) t += dice.Pick(kMarks);
  return t;
}

std::string ShipName(Dice& dice) {
  const double r = dice.Unit();
  if (r < 0.6)
    return std::string(dice.Pick(kShipAdjectives)) + " " + std::string(dice.Pick(kShipNouns));
  if (r < 0.8) return std::string(dice.Pick(kSingleShipNames));
  if (r < 0.9)
    return std::string(dice.Pick(kSingleShipNames)) + " " + std::to_string(dice.Range(1, 12));
  return std::string(dice.Pick(kShipNouns));
}

// ---- Sizing.

// Rough bytes of everything that grows with the counts; good enough to reserve and to sample.
double RoughScaledBytes(const GeneratorOptions& o) {
  // With the default options this is 3 ships per character at 1350 bytes: 500 * (260 + 3 * 1395) =
  // 2,222,500, plus 54,000 for orphans, 21,600 for news, 3,750 for missions and 9,900 for unknown
  // records, 2,311,750 in all. Header, map and tension matrix are left out.
  const double ships = (o.shipsPerCharMin + o.shipsPerCharMax) / 2.0;
  const double ship = (o.shipBytesMin + o.shipBytesMax) / 2.0;
  const double chars = static_cast<double>(o.players) + o.ai;
  return chars * (260 + ships * (ship + 45)) + o.orphanShips * ship + o.news * 180.0 +
         o.missions * 150.0 + o.unknown * 330.0;
}

// Expected bytes of all ship records: ShipBytes() averages two draws with integer division.
double ExpectedShipBytes(const GeneratorOptions& o) {
  const double ships =
      (static_cast<double>(o.players) + o.ai) * (o.shipsPerCharMin + o.shipsPerCharMax) / 2.0 +
      o.orphanShips;
  // The sum of two draws is odd about half the time and then loses 0.5 in the division, 0.25 on
  // average. With 300..2400 the expected size is 1349.75. When both limits are equal the sum is
  // even and nothing is lost.
  const double halfOdd = o.shipBytesMax > o.shipBytesMin ? 0.25 : 0.0;
  return ships * ((o.shipBytesMin + o.shipBytesMax) / 2.0 - halfOdd);
}

std::uint32_t AccountsOf(const GeneratorOptions& o) {
  if (o.accounts) return *o.accounts;
  // Three quarters rounded up, so a single player still gets one account: (1 * 3 + 3) / 4 = 1, and
  // 200 players give 150. The product is formed in 64 bits because three times the player count
  // may not fit in 32.
  return o.players == 0 ? 0 : static_cast<std::uint32_t>((std::uint64_t{o.players} * 3 + 3) / 4);
}

std::uint32_t ScaleCount(std::uint32_t n, double f) {
  // The limit is tested while the value is still a double, since converting one that is out of
  // range to an integer is undefined.
  const double v = std::round(n * f);
  return v >= kMaxCount ? kMaxCount : static_cast<std::uint32_t>(v);
}

GeneratorOptions ScaledCounts(const GeneratorOptions& o, double f) {
  GeneratorOptions s = o;
  // Marks the result as final, so that the options do not ask for scaling again. Ranges, map and
  // the tension flag are copied as they are.
  s.sizeMb = 0;
  s.players = ScaleCount(o.players, f);
  // Rounding players and accounts separately can break the rule 1 <= accounts <= players. With 200
  // players, 150 accounts and a factor of 0.003, players round to 1 but accounts to 0, and the
  // clamp brings them back to 1.
  s.accounts = std::clamp(ScaleCount(AccountsOf(o), f), s.players > 0 ? 1u : 0u, s.players);
  s.ai = ScaleCount(o.ai, f);
  s.orphanShips = ScaleCount(o.orphanShips, f);
  s.news = ScaleCount(o.news, f);
  s.missions = ScaleCount(o.missions, f);
  s.unknown = ScaleCount(o.unknown, f);
  return s;
}

// ---- Building.

struct Account {
  // mainFirstName stays empty until the account's first character has been written, and
  // WriteCharacter() uses that to tell a first character from a later one.
  std::string name, ip, mainFirstName;
};

// One value stands for one step of the main loop. The two character kinds also bring their own
// ship records, so ships of living owners do not appear here.
enum class Item : std::uint8_t { kHuman, kAi, kNews, kMissions, kUnknown, kOrphanShip };

// Writes one file from options that have passed ValidateOptions(). It is good for a single Run(),
// which moves the buffer out and uses up the ids. Structure comes from dice_ and padding from
// filler_, two separate streams, so consuming more padding does not shift the names and numbers.
// sizeMb is not looked at here.
class CampaignWriter {
 public:
  explicit CampaignWriter(const GeneratorOptions& o)
      : o_(o),
        accountsWanted_(AccountsOf(o)),
        dice_(o.seed),
        filler_(Filler::Random(FillerSeed(o.seed))) {}

  // The order matters: WriteHeader() draws races_, which the map, tension and news need, and
  // AssignIds() must run before any character or orphan ship is written.
  GeneratedCampaign Run() {
    // Only saves reallocations: the rough estimate plus 10%, the exact size of the hexes and some
    // room for the rest. A low estimate costs time, not correctness.
    out_.reserve(static_cast<std::size_t>(RoughScaledBytes(o_) * 1.1) +
                 std::size_t{o_.mapA} * o_.mapB * kMapHexBytes + 4096);
    WriteHeader();
    headerBytes_ = out_.size();
    WriteMap();
    if (o_.tension) WriteTension();
    AssignIds();
    for (Item item : ShuffledItems()) {
      switch (item) {
        case Item::kHuman:
          WriteCharacter(true);
          break;
        case Item::kAi:
          WriteCharacter(false);
          break;
        case Item::kNews:
          WriteNews();
          break;
        case Item::kMissions:
          WriteMissions();
          break;
        case Item::kUnknown:
          WriteUnknown();
          break;
        case Item::kOrphanShip:
          WriteOrphanShip();
          break;
      }
    }
    counts_.accounts = static_cast<std::uint32_t>(accounts_.size());
    // Must be read before the buffer is moved into the result on the next line.
    counts_.bytes = out_.size();
    return {std::move(out_), counts_};
  }

  // This and ShipRecordBytes() are meaningful only after Run(). ScaleToSize() uses them to split
  // the sample into fixed, ship and other bytes.
  std::size_t HeaderBytes() const { return headerBytes_; }
  std::uint64_t ShipRecordBytes() const { return shipRecordBytes_; }

 private:
  static std::uint32_t Short(std::uint64_t v) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(v, kMaxShort));
  }

  void WriteHeader() {
    HeaderSpec h;
    h.leadText = "QEL V7 campaign save.";
    h.campaignName = std::string(dice_.Pick(kCampaignNames));
    h.description = std::string(dice_.Pick(kDescriptions));
    h.earlyMap = std::string(dice_.Pick(kEarlyMaps));
    h.midMap = std::string(dice_.Pick(kMidMaps));
    h.lateMap = std::string(dice_.Pick(kLateMaps));
    const std::uint32_t missions = dice_.Range(2, 6);
    for (std::uint32_t i = 0; i < missions; ++i) {
      // Consecutive missions choose from adjacent windows of five in a list of twelve, so
      // neighbours differ: the first takes 0..4, the second 5..9, the third 10, 11, 0, 1 or 2.
      // From the third on, an earlier name can come back.
      h.missions.emplace_back(kMissionNames[(i * 5 + dice_.Below(5)) % std::size(kMissionNames)]);
    }
    races_ = dice_.Range(3, 8);
    for (std::uint32_t i = 0; i < races_; ++i) h.races.push_back(i + 1);
    h.unknownBlock = dice_.Range(1, 2000);
    h.campaignNameRepeated = h.campaignName;
    h.turnsPassed = dice_.Range(1, 3000);
    h.startingYear = dice_.Range(2900, 3400);
    // Up to a tenth more than the accounts that appear in the file: 150 wanted gives 150..165.
    h.accountsMade = Short(std::uint64_t{accountsWanted_} + dice_.Below(accountsWanted_ / 10 + 1));
    // Rounds down to a hundred and adds one hundred, so the limit lies above the number made: 157
    // gives 200, and so does anything under 100. At the 32767 cap the two can be equal.
    h.accountsAllowed = Short(std::max<std::uint64_t>(h.accountsMade, 100) / 100 * 100 + 100);
    h.playersLoggedInMax =
        Short(std::min<std::uint64_t>(accountsWanted_, 64 + accountsWanted_ / 3));
    // The + 1 makes the maximum itself possible, and keeps the result at 0 when there are no
    // accounts.
    h.playersLoggedIn = static_cast<std::uint32_t>(dice_.Below(h.playersLoggedInMax + 1));
    h.serverVersion = h.serverVersionRepeated = "7.0.3";
    AppendHeader(out_, h, filler_);
  }

  void WriteMap() {
    counts_.mapA = o_.mapA;
    counts_.mapB = o_.mapB;
    AppendMapDesc(out_, o_.mapA, o_.mapB, filler_);
    // Fits in 32 bits because ValidateOptions() limits the product. With 0 hexes the loop is
    // skipped, so the division by mapA is not reached, but the map description has still been
    // written.
    const std::uint32_t hexes = o_.mapA * o_.mapB;
    for (std::uint32_t i = 0; i < hexes; ++i) {
      const std::uint32_t terrain = dice_.Chance(0.6) ? 0 : dice_.Range(1, 15);
      const std::uint32_t owner = dice_.Chance(0.5) ? 0 : dice_.Range(1, races_);
      AppendMapHex(
          out_,
          {terrain, owner, i % o_.mapA, i / o_.mapA, dice_.Range(0, 999), dice_.Range(0, 255)},
          kMapHexTag, filler_);
    }
    counts_.hexes = hexes;
  }

  void WriteTension() {
    std::string p = Le32(races_);
    for (std::uint32_t a = 0; a < races_; ++a) {
      // Row by row with zeros on the diagonal. The two directions of a pair are drawn separately,
      // so the matrix is not symmetric.
      for (std::uint32_t b = 0; b < races_; ++b) p += Le32(a == b ? 0 : dice_.Range(0, 100));
    }
    AppendFramed(out_, kTensionTag, p, filler_);
    counts_.tension = 1;
  }

  // Character ids rise through the file; the ids skipped on the way are characters deleted
  // since, which is where ships without an owner come from.
  void AssignIds() {
    std::uint32_t id = dice_.Range(1000, 1999);
    const std::uint64_t characters = std::uint64_t{o_.players} + o_.ai;
    ids_.reserve(characters);
    for (std::uint64_t i = 0; i < characters; ++i) {
      // With the last id at 1500 and a step of 3, ids 1501 and 1502 go to missingIds_ and the
      // character gets 1503.
      const std::uint32_t step = dice_.Chance(0.7) ? 1 : dice_.Range(2, 4);
      for (std::uint32_t k = 1; k < step; ++k) missingIds_.push_back(id + k);
      id += step;
      ids_.push_back(id);
    }
    // Past the last id given out, so it is a source of ownerless ids when no gaps arose.
    nextSpareId_ = id + 1;
  }

  std::vector<Item> ShuffledItems() {
    std::vector<Item> items;
    items.reserve(std::size_t{o_.players} + o_.ai + o_.news + o_.missions + o_.unknown +
                  o_.orphanShips);
    items.insert(items.end(), o_.players, Item::kHuman);
    items.insert(items.end(), o_.ai, Item::kAi);
    items.insert(items.end(), o_.news, Item::kNews);
    items.insert(items.end(), o_.missions, Item::kMissions);
    items.insert(items.end(), o_.unknown, Item::kUnknown);
    items.insert(items.end(), o_.orphanShips, Item::kOrphanShip);
    // A Fisher-Yates shuffle written out with dice_, because the result of std::shuffle depends on
    // the library. Characters take their ids in writing order, so ids still rise after the
    // shuffle.
    for (std::size_t i = items.size(); i > 1; --i) {
      std::swap(items[i - 1], items[dice_.Below(i)]);
    }
    return items;
  }

  // Chooses the account of the next human character: a new one just often enough to end with
  // exactly the asked number, otherwise an old one, favouring the first (veteran) accounts.
  Account& NextAccount(std::string& accountText) {
    // counts_.humans is raised only after this call, so the current character is included and the
    // value is at least 1.
    const std::uint32_t humansLeft = o_.players - counts_.humans;
    const std::uint32_t newLeft = accountsWanted_ - static_cast<std::uint32_t>(accounts_.size());
    // A new account has the chance newLeft / humansLeft. When the two are equal it is certain, and
    // when newLeft is 0 it is impossible, which makes the total exact. With 4 players and 3
    // accounts, the first is new and so are 2 of the other 3. The empty test comes first because
    // there is nothing to reuse yet.
    if (accounts_.empty() || dice_.Below(humansLeft) < newLeft) {
      std::string name = HandleCandidate(dice_);
      // The set holds folded names, so "StarWolf" and "Starwolf" collide. There are finitely many
      // plain handles; after 20 failed retries the account count is appended to widen the choice,
      // or a large file could loop for very long.
      for (int attempt = 0; !accountKeys_.insert(Folded(name)).second; ++attempt) {
        name = attempt < 20 ? HandleCandidate(dice_)
                            : HandleCandidate(dice_) + std::to_string(accounts_.size());
      }
      accounts_.push_back({name, IpText(dice_), {}});
      accountText = name;
      // The reference lasts only until the next push_back, so callers must finish with it before
      // asking for another account.
      return accounts_.back();
    }
    // Half the time any old account, half the time mostly the oldest ones.
    const double u = dice_.Unit();
    // Squaring pulls the value towards 0, the oldest end: half of the squared draws land in the
    // first quarter of the list. Both forms stay below 1, so the index stays inside it.
    const double pick = dice_.Chance(0.5) ? u : u * u;
    Account& a = accounts_[static_cast<std::size_t>(pick * static_cast<double>(accounts_.size()))];
    // Only the text in the character record changes case. The stored name stays as first written,
    // and the account count is unaffected.
    accountText = dice_.Chance(0.3) ? CaseVariant(a.name, dice_) : a.name;
    return a;
  }

  std::uint32_t ShipBytes() {
    // The mean of two draws: most ships are middling, a few are small or large.
    const std::uint32_t a = dice_.Range(o_.shipBytesMin, o_.shipBytesMax);
    const std::uint32_t b = dice_.Range(o_.shipBytesMin, o_.shipBytesMax);
    // ExpectedShipBytes() models this formula, including the rounding down. Change both together,
    // or the scaled file misses its target size.
    return (a + b) / 2;
  }

  void WriteShip(std::uint32_t owner, const ShipEntry& ship) {
    const std::size_t total = ShipBytes();
    std::string body = Counted(ship.type) + Counted(ship.name);
    body += Le32(dice_.Range(100, 5000));  // hull
    body += Le32(dice_.Range(0, 3000));    // shields
    body += Le32(dice_.Range(0, 40));      // kills
    // ShipBytes() is at least kMinShipBytes, so the subtraction cannot wrap. When the details do
    // not fit they are dropped as a whole, not cut: a 50-byte record has room for none.
    if (body.size() > total - kMinShipBytes) body.clear();
    AppendShip(out_, owner, total, filler_, body);
    shipRecordBytes_ += total;
    ++counts_.ships;
  }

  void WriteCharacter(bool human) {
    CharacterSpec c;
    c.id = ids_[nextChar_++];
    c.human = human;
    const std::uint32_t n = dice_.Range(o_.shipsPerCharMin, o_.shipsPerCharMax);
    c.ships.clear();
    // The same entries go into the character record and into the ship records below, so type and
    // name agree in both places.
    for (std::uint32_t k = 0; k < n; ++k) c.ships.push_back({ShipType(dice_), ShipName(dice_)});
    c.retention = dice_.Range(0, 40);
    if (human) {
      Account& a = NextAccount(c.account);
      // Must be read before mainFirstName is filled in below, or an account's first character
      // would count as a later one.
      const bool alt = !a.mainFirstName.empty();
      c.playerName = alt && dice_.Chance(0.25)
                         ? a.mainFirstName + " " + std::string(dice_.Pick(kAltSuffixes))
                         : HumanName(dice_);
      // Keeps the part before the space: "Kira Vance" leaves "Kira", and a later character on the
      // account may be called "Kira Alt".
      if (!alt) a.mainFirstName = c.playerName.substr(0, c.playerName.find(' '));
      c.ip = alt && dice_.Chance(0.3) ? IpText(dice_) : a.ip;
      c.glicko = dice_.Range(800, 2600);
      c.curPrestige = dice_.Range(0, 2000);
      // Built on top of the current value, so lifetime prestige is not below it.
      c.lifePrestige = c.curPrestige + dice_.Range(0, 40000);
      ++counts_.humans;
    } else {
      c.playerName = AiName(dice_);
      c.glicko = dice_.Range(1000, 1500);
      c.curPrestige = dice_.Chance(0.8) ? 0 : dice_.Range(0, 500);
      c.lifePrestige = c.curPrestige;
      ++counts_.ai;
      // Only the expected result is adjusted. The character and its ships are written as usual,
      // and counts_.ships includes them.
      if (c.retention < kRemoveBelow) {
        ++counts_.aiRemoved;
        counts_.shipsDropped += n;
      }
    }
    // Ship records can come before or after their owner, so a reader of the file has to match them
    // by id in both orders.
    const bool shipsFirst = dice_.Chance(0.5);
    if (shipsFirst) {
      for (const ShipEntry& s : c.ships) WriteShip(c.id, s);
    }
    AppendCharacter(out_, c, filler_);  // S comes out as the reader computes it
    if (!shipsFirst) {
      for (const ShipEntry& s : c.ships) WriteShip(c.id, s);
    }
  }

  void WriteOrphanShip() {
    // Gap ids are drawn with repetition, so several orphan ships can share one missing owner.
    const std::uint32_t owner = missingIds_.empty()
                                    ? nextSpareId_ + static_cast<std::uint32_t>(dice_.Below(1000))
                                    : missingIds_[dice_.Below(missingIds_.size())];
    WriteShip(owner, {ShipType(dice_), ShipName(dice_)});
    ++counts_.orphanShips;
    // WriteShip() has already counted the record in ships, so an orphan shows up in three
    // counters.
    ++counts_.shipsDropped;
  }

  void WriteNews() {
    const std::string headline = std::string(kRaceNames[dice_.Below(races_)]) + " " +
                                 std::string(dice_.Pick(kNewsEvents)) + " " +
                                 std::string(dice_.Pick(kPlaces));
    std::string p = Le32(dice_.Range(1, 3000));  // turn
    p += Le32(dice_.Range(0, 9));                // story kind
    p += Counted(headline);
    p += Counted("Reported by " + HumanName(dice_) + " of the " +
                 std::string(kRaceNames[dice_.Below(races_)]) + " Fleet Command.");
    filler_.Append(p, dice_.Range(16, 64));
    AppendFramed(out_, kNewsTag, p, filler_);
    ++counts_.news;
  }

  void WriteMissions() {
    const std::uint32_t n = dice_.Range(1, 6);
    // The count goes first and must equal the number of entries the loop appends.
    std::string p = Le32(n);
    for (std::uint32_t i = 0; i < n; ++i) {
      p += Counted(dice_.Pick(kMissionNames));
      p += Le32(dice_.Range(1, 5));      // difficulty
      p += Le32(dice_.Range(10, 2000));  // prestige reward
      filler_.Append(p, 12);
    }
    AppendFramed(out_, kMissionsTag, p, filler_);
    ++counts_.missions;
  }

  void WriteUnknown() {
    std::string p = Le32(dice_.Range(1, 100000));
    // With the leading 4 bytes the payload averages 324 bytes, in line with the 330 per record
    // that RoughScaledBytes() assumes. Adjust that figure if this range changes.
    filler_.Append(p, dice_.Range(40, 600));
    AppendFramed(out_, dice_.Pick(kUnknownTags), p, filler_);
    ++counts_.unknown;
  }

  // A reference, not a copy: the options must outlive the writer.
  const GeneratorOptions& o_;
  std::uint32_t accountsWanted_;
  Dice dice_;
  Filler filler_;
  std::string out_;
  CampaignCounts counts_;
  std::size_t headerBytes_ = 0;
  std::uint64_t shipRecordBytes_ = 0;
  std::uint32_t races_ = 0;
  std::vector<std::uint32_t> ids_, missingIds_;
  std::size_t nextChar_ = 0;
  std::uint32_t nextSpareId_ = 0;
  std::vector<Account> accounts_;
  // Folded names of everything in accounts_, kept in step by NextAccount().
  std::unordered_set<std::string> accountKeys_;
};

}  // namespace

// Stops at the first broken rule. ScaleToSize() runs it on the caller's options and again on the
// scaled ones, so the rules have to hold for both.
void ValidateOptions(const GeneratorOptions& o) {
  auto require = [](bool ok, const char* what) {
    if (!ok) throw std::invalid_argument(what);
  };
  require(o.shipsPerCharMin >= 1, "every character needs at least one ship");
  require(o.shipsPerCharMin <= o.shipsPerCharMax, "ships per character: MIN is above MAX");
  require(o.shipsPerCharMax <= kMaxShipsPerChar,
          "ships per character: at most 300, or the character record passes 32767 bytes");
  require(o.shipBytesMin >= kMinShipBytes, "ship bytes: at least 50, to hold the owner id");
  require(o.shipBytesMin <= o.shipBytesMax, "ship bytes: MIN is above MAX");
  require(o.shipBytesMax <= kMaxShipBytes, "ship bytes: at most 32775 (a size of 32767)");
  // Only an explicit account count can fail this, since the default is at most the number of
  // players.
  require(AccountsOf(o) <= o.players, "more accounts than players");
  require(o.players == 0 || AccountsOf(o) >= 1, "players need at least one account");
  // The sides are checked first and the product is taken in 64 bits, so large sides cannot wrap
  // round to a small number.
  require(o.mapA <= kMaxShort && o.mapB <= kMaxShort && std::uint64_t{o.mapA} * o.mapB <= kMaxHexes,
          "map: A x B must be at most 32766");
  require(std::uint64_t{o.players} + o.ai < std::uint64_t{kMaxCount}, "too many characters");
  require(std::isfinite(o.sizeMb) && o.sizeMb >= 0 && o.sizeMb <= kMaxSizeMb, "size: 0 to 4096 MB");
}

GeneratorOptions ScaleToSize(const GeneratorOptions& options) {
  ValidateOptions(options);
  GeneratorOptions o = options;
  // Fixes the default now, so that later steps scale a known number.
  o.accounts = AccountsOf(options);
  if (o.sizeMb == 0) return o;
  const double target = o.sizeMb * kMiB;

  // Measure on a sample of about 16 MB what the scaled records take per unit of scale: the
  // rough formula misses the name lengths, and a smaller sample is off by a few percent.
  const double rough = RoughScaledBytes(o);
  if (rough < 1) throw std::invalid_argument("size: nothing to scale (all counts are 0)");
  // The factor that brings the sample to about 16 MB. The default options give 16e6 / 2,311,750 =
  // 6.92, so 1384 players and 2076 AI characters.
  const double s = 16e6 / rough;
  GeneratorOptions sample = ScaledCounts(o, s);
  // Hexes have a known size and need no measuring. The map description is still written, which is
  // why it counts as fixed.
  sample.mapA = sample.mapB = 0;
  CampaignWriter writer(sample);
  const GeneratedCampaign g = writer.Run();
  const double fixed = static_cast<double>(writer.HeaderBytes() + kMapDescBytes);
  // Ship records are most of the bytes and vary most between runs: take their expected size
  // rather than the sample's.
  const double sampled =
      static_cast<double>(g.bytes.size()) - fixed - static_cast<double>(writer.ShipRecordBytes());
  // Bytes that the unscaled counts would take: the sample's other records divided back by s, plus
  // the expected ship records.
  const double perUnit = sampled / s + ExpectedShipBytes(o);
  if (perUnit < 1000) throw std::invalid_argument("size: nothing to scale (all counts are 0)");

  // The map grows with the rest but stops below the reader's hex limit.
  GeneratorOptions scaled = o;
  const double hexes = static_cast<double>(o.mapA) * o.mapB;
  if (hexes > 0) {
    // The factor that would meet the target if the hexes grew along with everything else.
    const double f0 = target / (perUnit + hexes * kMapHexBytes);
    // Both sides are multiplied by k, so the area grows by its square. A 40 x 30 map with f0 = 4
    // gives k = 2 and becomes 80 x 60.
    const double k = std::sqrt(std::min(f0 * hexes, double{kMaxHexes}) / hexes);
    // The lower bound of 1 keeps a small target from rounding the map away.
    scaled.mapA = std::clamp<std::uint32_t>(static_cast<std::uint32_t>(std::lround(o.mapA * k)), 1,
                                            kMaxShort);
    scaled.mapB = std::clamp<std::uint32_t>(static_cast<std::uint32_t>(std::lround(o.mapB * k)), 1,
                                            kMaxShort);
    // Rounding can pass the limit again. A capped 40 x 30 map has k = 5.225 and becomes 209 x 157
    // = 32813 hexes; taking one off the longer side gives 208 x 157 = 32656.
    while (std::uint64_t{scaled.mapA} * scaled.mapB > kMaxHexes) {
      (scaled.mapA >= scaled.mapB ? scaled.mapA : scaled.mapB) -= 1;
    }
  }
  const double mapBytes = static_cast<double>(scaled.mapA) * scaled.mapB * kMapHexBytes;
  // Uses the map's final size, so whatever a capped map leaves free goes to the other records. If
  // header and map alone pass the target, the factor is 0 and the counts become 0.
  const double f = std::max(0.0, (target - fixed - mapBytes) / perUnit);
  GeneratorOptions result = ScaledCounts(scaled, f);
  // A large factor can push the characters past their limit, which the first check could not see.
  ValidateOptions(result);
  return result;
}

GeneratedCampaign GenerateCampaign(const GeneratorOptions& options) {
  // Named so that it outlives the writer, which keeps a reference to it.
  const GeneratorOptions o = ScaleToSize(options);
  return CampaignWriter(o).Run();
}

}  // namespace sds
