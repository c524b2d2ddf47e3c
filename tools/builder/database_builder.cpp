// Byte layouts of the campaign header and of the object records, as the reader expects them.
#include "database_builder.h"

#include <fstream>
#include <stdexcept>

namespace sds {
namespace {

void PutLe32(std::string& out, std::uint32_t v) {
  const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                         static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
  out.append(bytes, 4);
}

void PutCounted(std::string& out, std::string_view text) {
  PutLe32(out, static_cast<std::uint32_t>(text.size()));
  out.append(text);
}

// Overwrites the 4 bytes at `at`, for size fields known only once the record is complete.
void PatchLe32(std::string& out, std::size_t at, std::uint32_t v) {
  const std::string bytes = Le32(v);
  out.replace(at, 4, bytes);
}

std::uint32_t Size32(std::size_t n) {
  if (n > 0xFFFFFFFFu) throw std::invalid_argument("record larger than a 4-byte size can hold");
  return static_cast<std::uint32_t>(n);
}

// Record start: the uninterpreted serial, a size placeholder, the tag length and the tag.
std::size_t BeginRecord(std::string& out, std::string_view tag, Filler& filler) {
  const std::size_t start = out.size();
  PutLe32(out, filler.NextSerial());
  PutLe32(out, 0);
  PutLe32(out, Size32(tag.size()));
  out.append(tag);
  return start;
}

// Sets the size field so that the record ends at the current end of `out`.
void EndRecord(std::string& out, std::size_t start) {
  PatchLe32(out, start + 4, Size32(out.size() - start - 8));
}

// Fills from the current end up to record offset `offset`, which must not be behind it.
void FillTo(std::string& out, std::size_t start, std::size_t offset, Filler& filler,
            const char* what) {
  const std::size_t at = out.size() - start;
  if (at > offset) throw std::invalid_argument(std::string(what) + " does not fit its record");
  filler.Append(out, offset - at);
}

}  // namespace

std::string Le32(std::uint32_t v) {
  std::string out;
  PutLe32(out, v);
  return out;
}

std::string Counted(std::string_view text) {
  std::string out;
  PutCounted(out, text);
  return out;
}

Filler Filler::Random(std::uint64_t seed) {
  Filler f;
  f.rng_.emplace(seed);
  f.serial_ = static_cast<std::uint32_t>((*f.rng_)() % 900000u) + 100000u;
  return f;
}

void Filler::Append(std::string& out, std::size_t n) {
  if (!rng_) {
    out.append(n, '\0');
    return;
  }
  const std::size_t at = out.size();
  out.resize(at + n);
  char* p = out.data() + at;
  // Eight bytes per draw keeps noise for a 100 MB file to a few tens of milliseconds; the bytes
  // are taken low first so that a seed gives the same file on any machine.
  while (n > 0) {
    std::uint64_t r = (*rng_)();
    const std::size_t take = n < 8 ? n : 8;
    for (std::size_t i = 0; i < take; ++i, r >>= 8) *p++ = static_cast<char>(r & 0xFF);
    n -= take;
  }
}

std::uint32_t Filler::NextSerial() { return rng_ ? serial_++ : kDefaultSerial; }

void AppendHeader(std::string& out, const HeaderSpec& h, Filler& filler) {
  if (h.leadText.size() > kMaxLeadText) {
    throw std::invalid_argument("lead text longer than 36 bytes would overlap the name length");
  }
  const std::size_t start = out.size();
  filler.Append(out, 20);
  PutLe32(out, h.leadLength.value_or(Size32(h.leadText.size() + 1)));
  filler.Append(out, 1);  // offset 24 is never read
  out.append(h.leadText);
  // The name length is read at the fixed offset 61, whatever L1 says.
  filler.Append(out, 61 - (out.size() - start));
  PutCounted(out, h.campaignName);
  PutCounted(out, h.description);
  PutCounted(out, h.earlyMap);
  PutCounted(out, h.midMap);
  PutCounted(out, h.lateMap);
  PutLe32(out, h.missionCount.value_or(Size32(h.missions.size())));
  for (const std::string& m : h.missions) PutCounted(out, m);
  PutLe32(out, h.raceCount.value_or(Size32(h.races.size())));
  for (std::uint32_t r : h.races) PutLe32(out, r);
  filler.Append(out, 4);
  PutLe32(out, h.unknownBlock);
  filler.Append(out, 8);
  PutCounted(out, h.campaignNameRepeated);
  filler.Append(out, 17);
  PutLe32(out, h.turnsPassed);
  filler.Append(out, 12);
  PutLe32(out, h.startingYear);
  filler.Append(out, 12);
  PutLe32(out, h.accountsMade);
  PutLe32(out, h.accountsAllowed);
  PutLe32(out, h.playersLoggedIn);
  PutLe32(out, h.playersLoggedInMax);
  PutCounted(out, h.serverVersion);
  PutCounted(out, h.serverVersionRepeated);
}

void AppendCharacter(std::string& out, const CharacterSpec& c, Filler& filler) {
  const std::size_t start = BeginRecord(out, kCharacterTag, filler);  // ends at 32
  filler.Append(out, 10);
  PutLe32(out, c.id);  // 42..45, matched against ship owners
  filler.Append(out, 12);
  PutLe32(out, c.shipCount.value_or(Size32(c.ships.size())));  // 58..61
  filler.Append(out, 18);
  PutLe32(out, c.retention);  // 80..83
  for (std::size_t k = 0; k < c.ships.size(); ++k) {
    if (k > 0) filler.Append(out, 26);  // the gap comes between entries, not after the last
    PutCounted(out, c.ships[k].type);
    filler.Append(out, 4);
    PutCounted(out, c.ships[k].name);
  }
  filler.Append(out, 4);  // p..p+3
  PutCounted(out, c.playerName);
  PutLe32(out, c.glicko);  // q
  PutLe32(out, c.curPrestige);
  PutLe32(out, c.lifePrestige);
  filler.Append(out, 62);  // an AI record ends here, at q+74
  if (c.human) {
    PutCounted(out, c.account);
    filler.Append(out, 4);
    PutCounted(out, c.ip);
    filler.Append(out, 43);  // the reader continues after these, at q+129+A+I
  }
  out.append(c.trailing);
  if (c.size) {
    PatchLe32(out, start + 4, *c.size);
  } else {
    EndRecord(out, start);
  }
}

void AppendShip(std::string& out, std::uint32_t ownerId, std::size_t totalSize, Filler& filler,
                std::string_view body) {
  if (totalSize < kMinShipBytes + body.size()) {
    throw std::invalid_argument("a ship record needs 50 bytes before its body");
  }
  const std::size_t start = BeginRecord(out, kShipTag, filler);
  FillTo(out, start, 46, filler, "ship tag");
  PutLe32(out, ownerId);  // 46..49, the only field read
  out.append(body);
  FillTo(out, start, totalSize, filler, "ship body");
  EndRecord(out, start);
}

void AppendMapDesc(std::string& out, std::uint32_t a, std::uint32_t b, Filler& filler) {
  const std::size_t start = BeginRecord(out, kMapDescTag, filler);  // ends at 30
  filler.Append(out, 18);
  PutLe32(out, a);  // 48..51
  PutLe32(out, b);  // 52..55
  filler.Append(out, 1);
  EndRecord(out, start);  // S = 49: the first hex follows at 57
}

void AppendMapHex(std::string& out, const std::array<std::uint32_t, 6>& values,
                  std::string_view tag, Filler& filler) {
  const std::size_t start = BeginRecord(out, tag, filler);
  // The values sit at fixed offsets whatever the tag length.
  FillTo(out, start, 52, filler, "map-hex tag");
  PutLe32(out, values[0]);
  PutLe32(out, values[1]);
  filler.Append(out, 16);
  for (std::size_t i = 2; i < 6; ++i) PutLe32(out, values[i]);  // 76..91
  filler.Append(out, 16);
  EndRecord(out, start);  // S = 100
}

void AppendFramed(std::string& out, std::string_view tag, std::string_view payload,
                  Filler& filler) {
  const std::size_t start = BeginRecord(out, tag, filler);
  out.append(payload);
  EndRecord(out, start);
}

void AppendRawFrame(std::string& out, std::uint32_t size, std::uint32_t tagLength,
                    std::string_view tagBytes, std::string_view rest, Filler& filler) {
  PutLe32(out, filler.NextSerial());
  PutLe32(out, size);
  PutLe32(out, tagLength);
  out.append(tagBytes);
  out.append(rest);
}

namespace {
// One record on its own, with the default filler.
template <typename Append>
std::string WithDefaultFiller(Append append) {
  std::string out;
  Filler f;
  append(out, f);
  return out;
}
}  // namespace

std::string HeaderBytes(const HeaderSpec& h) {
  return WithDefaultFiller([&](std::string& out, Filler& f) { AppendHeader(out, h, f); });
}

std::string CharacterRecord(const CharacterSpec& c) {
  return WithDefaultFiller([&](std::string& out, Filler& f) { AppendCharacter(out, c, f); });
}

std::string ShipRecord(std::uint32_t ownerId, std::size_t totalSize) {
  return WithDefaultFiller(
      [&](std::string& out, Filler& f) { AppendShip(out, ownerId, totalSize, f); });
}

std::string MapDescRecord(std::uint32_t a, std::uint32_t b) {
  return WithDefaultFiller([&](std::string& out, Filler& f) { AppendMapDesc(out, a, b, f); });
}

std::string MapHexRecord(std::array<std::uint32_t, 6> values, std::string_view tag) {
  return WithDefaultFiller([&](std::string& out, Filler& f) { AppendMapHex(out, values, tag, f); });
}

std::string FramedRecord(std::string_view tag, std::string_view payload) {
  return WithDefaultFiller(
      [&](std::string& out, Filler& f) { AppendFramed(out, tag, payload, f); });
}

std::string RawFrame(std::uint32_t size, std::uint32_t tagLength, std::string_view tagBytes,
                     std::string_view rest) {
  return WithDefaultFiller([&](std::string& out, Filler& f) {
    AppendRawFrame(out, size, tagLength, tagBytes, rest, f);
  });
}

DatabaseBuilder& DatabaseBuilder::Header(const HeaderSpec& h) {
  AppendHeader(bytes_, h, filler_);
  return *this;
}

DatabaseBuilder& DatabaseBuilder::Character(const CharacterSpec& c) {
  AppendCharacter(bytes_, c, filler_);
  return *this;
}

DatabaseBuilder& DatabaseBuilder::Ship(std::uint32_t ownerId, std::size_t totalSize) {
  AppendShip(bytes_, ownerId, totalSize, filler_);
  return *this;
}

DatabaseBuilder& DatabaseBuilder::Map(std::uint32_t a, std::uint32_t b) {
  AppendMapDesc(bytes_, a, b, filler_);
  const std::uint64_t hexes = std::uint64_t{a} * b;
  bytes_.reserve(bytes_.size() + hexes * kMapHexBytes);
  for (std::uint64_t i = 0; i < hexes; ++i) AppendMapHex(bytes_, {}, kMapHexTag, filler_);
  return *this;
}

DatabaseBuilder& DatabaseBuilder::Record(std::string_view tag, std::string_view payload) {
  AppendFramed(bytes_, tag, payload, filler_);
  return *this;
}

DatabaseBuilder& DatabaseBuilder::Raw(std::string_view bytes) {
  bytes_.append(bytes);
  return *this;
}

void DatabaseBuilder::WriteFile(const std::filesystem::path& path) const {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace sds
