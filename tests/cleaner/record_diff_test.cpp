// Matching records by their bytes: large files are sorted and compared in pieces on several
// threads, small ones in one piece; both must give what grouping every record by its key gives.
#include "record_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace qel {
namespace {

// A record's key: its hash (made from a small number, so that records repeat) and length.
struct Key {
  std::uint64_t low = 0, high = 0;
  std::int64_t length = 0;
  auto operator<=>(const Key&) const = default;
};

std::uint64_t Mixed(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15u;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

// A file of records drawn at random from kinds 0 .. kinds-1 (a kind is a key and a class);
// every 97th record is longer than a print holds. Offsets rise in file order.
struct MadeFile {
  PrintedFile printed;
  std::vector<std::pair<Key, DiffedRecord>> records;  // in file order
};
MadeFile MakeFile(DiffFile which, std::size_t count, std::uint64_t kinds, std::uint32_t seed) {
  MadeFile made;
  std::mt19937_64 random(seed);
  std::int64_t offset = 1000;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t kind = random() % kinds;
    const std::int64_t length = kind % 97 == 0 ? std::int64_t{3} << 20 : 40 + kind % 50;
    const Key key{Mixed(kind), Mixed(kind + (std::uint64_t{1} << 40)), length};
    const auto recordClass = static_cast<RecordClass>(1 + kind % 8);
    made.printed.prints.emplace_back(key.low, key.high, offset, length, recordClass);
    if (static_cast<std::uint64_t>(length) >= RecordPrint::kLongLength)
      made.printed.longLengths[offset] = length;
    made.records.push_back({key, {which, offset, length, recordClass}});
    offset += length;
  }
  return made;
}

bool FileOrder(const DiffedRecord& a, const DiffedRecord& b) {
  return std::tie(a.file, a.offset) < std::tie(b.file, b.offset);
}

// What the comparison must find, from each key's records on each side in file order: the
// first of OLD's and NEW's match; of a proof, OLD's beyond NEW's and DELETED's together break
// it, else as many of DELETED's last, then NEW's last, as lie beyond OLD's.
RecordDiff Expected(const std::vector<const MadeFile*>& files) {
  std::map<Key, std::array<std::vector<DiffedRecord>, 3>> groups;
  for (std::size_t s = 0; s < files.size(); ++s)
    for (const auto& [key, record] : files[s]->records) groups[key][s].push_back(record);
  RecordDiff diff;
  std::vector<DiffedRecord> breaking;
  for (const auto& [key, sides] : groups) {
    const std::size_t both = std::min(sides[0].size(), sides[1].size());
    if (both > 0) {
      SideTotal& matched = diff.byClass[static_cast<std::size_t>(sides[0][0].recordClass)].both;
      matched.records += static_cast<std::int64_t>(both);
      matched.bytes += static_cast<std::int64_t>(both) * key.length;
    }
    for (std::size_t s = 0; s < 2; ++s)
      for (std::size_t i = both; i < sides[s].size(); ++i) {
        ClassDiff& row = diff.byClass[static_cast<std::size_t>(sides[s][i].recordClass)];
        SideTotal& total = s == 0 ? row.onlyOld : row.onlyNew;
        ++total.records;
        total.bytes += key.length;
        diff.onlyInOne.push_back(sides[s][i]);
      }
    if (files.size() < 3) continue;
    const std::size_t fromOld = sides[0].size(), elsewhere = sides[1].size() + sides[2].size();
    for (std::size_t i = elsewhere; i < fromOld; ++i) breaking.push_back(sides[0][i]);
    std::size_t extra = elsewhere > fromOld ? elsewhere - fromOld : 0;
    for (std::size_t s : {2, 1})
      for (std::size_t i = sides[s].size(); i > 0 && extra > 0; --i, --extra)
        breaking.push_back(sides[s][i - 1]);
  }
  std::sort(diff.onlyInOne.begin(), diff.onlyInOne.end(), FileOrder);
  std::sort(breaking.begin(), breaking.end(), FileOrder);
  diff.proof.breaking = static_cast<std::int64_t>(breaking.size());
  breaking.resize(std::min(breaking.size(), kBreakingShown));
  diff.proof.firstBreaking = breaking;
  return diff;
}

std::string Described(const DiffedRecord& r) {
  return "file " + std::to_string(static_cast<int>(r.file)) + " at " + std::to_string(r.offset) +
         ", " + std::to_string(r.size) + " bytes, class " +
         std::to_string(static_cast<int>(r.recordClass));
}

// The counts and records found, in words, so that a failure shows what differs.
std::string Described(const RecordDiff& diff) {
  std::ostringstream text;
  for (std::size_t c = 0; c < diff.byClass.size(); ++c) {
    const ClassDiff& row = diff.byClass[c];
    text << "class " << c << ": only OLD " << row.onlyOld.records << " (" << row.onlyOld.bytes
         << " bytes), only NEW " << row.onlyNew.records << " (" << row.onlyNew.bytes
         << " bytes), both " << row.both.records << " (" << row.both.bytes << " bytes)\n";
  }
  text << diff.onlyInOne.size() << " records in one alone";
  for (std::size_t i = 0; i < diff.onlyInOne.size(); i += 997)
    text << "\n  #" << i << ": " << Described(diff.onlyInOne[i]);
  text << "\n" << diff.proof.breaking << " breaking the proof, the first:";
  for (const DiffedRecord& r : diff.proof.firstBreaking) text << "\n  " << Described(r);
  return text.str();
}

TEST(DiffRecords, FindsWhatGroupingByKeyFindsForSmallAndLargeFiles) {
  struct Case {
    const char* what;
    std::size_t oldCount, newCount, deletedCount;  // deletedCount 0: no proof
    std::uint64_t kinds;
  };
  const Case cases[] = {
      {"small files, many repeats", 300, 250, 0, 120},
      {"small files with a proof", 300, 200, 90, 150},
      {"large files, few repeats", 90'000, 80'000, 0, 150'000},
      {"large files with a proof that breaks often", 70'000, 50'000, 15'000, 40'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MadeFile old = MakeFile(DiffFile::kOld, c.oldCount, c.kinds, 1);
    MadeFile neu = MakeFile(DiffFile::kNew, c.newCount, c.kinds, 2);
    MadeFile deleted = MakeFile(DiffFile::kDeleted, c.deletedCount, c.kinds, 3);
    std::vector<const MadeFile*> files = {&old, &neu};
    if (c.deletedCount > 0) files.push_back(&deleted);
    for (MadeFile* file : {&old, &neu, &deleted}) SortByBytes(file->printed);

    RecordDiff expected = Expected(files);
    if (c.deletedCount > 0) expected.proof.checked = expected.proof.headersEqual = true;
    const RecordDiff found =
        DiffRecords(old.printed, neu.printed, c.deletedCount > 0 ? &deleted.printed : nullptr,
                    /*listEach=*/true);
    EXPECT_EQ(Described(found), Described(expected));
    EXPECT_EQ(found.proof.Holds(), expected.proof.Holds());
  }
}

}  // namespace
}  // namespace qel
