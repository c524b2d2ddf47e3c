// Matching records by their bytes: the prints of each file sorted by hash and length, then
// walked side by side, each group of equal records counted on each side.
#include "record_diff.h"

#include <algorithm>
#include <array>
#include <exception>
#include <thread>

#include "best_few.h"

namespace qel {

namespace {

struct Side {
  const PrintedFile* file;
  DiffFile which;
  std::size_t at = 0;   // the next print, in sorted order
  std::size_t end = 0;  // past the last print of the piece compared

  bool Done() const { return at >= end; }
  const RecordPrint& Print() const { return file->prints[at]; }
  std::int64_t Length() const { return file->LengthOf(Print()); }
  DiffedRecord Record(std::size_t index) const {
    const RecordPrint& p = file->prints[index];
    return {which, p.Offset(), file->LengthOf(p), p.Class()};
  }
};

// True when a's group of equal records comes before b's.
bool KeyBefore(const Side& a, const Side& b) {
  if (!a.Print().SameBytesHash(b.Print())) return a.Print().HashBefore(b.Print());
  return a.Length() < b.Length();
}
bool SameKey(const Side& a, const Side& b) {
  return a.Print().SameBytesHash(b.Print()) && a.Length() == b.Length();
}

// The prints from side.at that share its key; side.at moves past them.
std::pair<std::size_t, std::size_t> TakeGroup(Side& side) {
  const std::size_t from = side.at;
  Side probe = side;
  while (!side.Done() && SameKey(side, probe)) ++side.at;
  return {from, side.at};
}

bool FileOrder(const DiffedRecord& a, const DiffedRecord& b) {
  return a.file != b.file ? a.file < b.file : a.offset < b.offset;
}

class Breaking {
 public:
  explicit Breaking(ProofOutcome& proof) : proof_(proof) {}
  void Note(const DiffedRecord& record) {
    ++proof_.breaking;
    first_.Offer(record);
  }
  // The breaking records a part of the comparison found.
  void Add(const ProofOutcome& part) {
    proof_.breaking += part.breaking;
    for (const DiffedRecord& record : part.firstBreaking) first_.Offer(record);
  }
  void Finish() { proof_.firstBreaking = first_.TakeSorted(); }

 private:
  ProofOutcome& proof_;
  BestFew<DiffedRecord, bool (*)(const DiffedRecord&, const DiffedRecord&)> first_{kBreakingShown,
                                                                                   FileOrder};
};

}  // namespace

void SortByBytes(PrintedFile& file) {
  // Equal records stay in file order, so that the ones beyond the other side's are the last.
  const auto before = [&file](const RecordPrint& a, const RecordPrint& b) {
    if (!a.SameBytesHash(b)) return a.HashBefore(b);
    const std::int64_t la = file.LengthOf(a), lb = file.LengthOf(b);
    if (la != lb) return la < lb;
    return a.Offset() < b.Offset();
  };
  auto& prints = file.prints;
  constexpr std::size_t kSortAlone = std::size_t{1} << 16;
  if (prints.size() < kSortAlone) return std::sort(prints.begin(), prints.end(), before);

  // Hashes spread evenly, so the prints are first moved, in place, into buckets by the top
  // byte of their hash (one pass, each bucket's next slot in cache), and the buckets, small
  // enough for the cache, are then sorted on a few threads. Equal records share a bucket.
  constexpr std::size_t kBuckets = 256;
  std::array<std::size_t, kBuckets + 1> start{};
  for (const RecordPrint& p : prints) ++start[p.TopHashByte() + 1];
  for (std::size_t b = 0; b < kBuckets; ++b) start[b + 1] += start[b];
  std::array<std::size_t, kBuckets> next;
  std::copy(start.begin(), start.end() - 1, next.begin());
  for (std::size_t b = 0; b < kBuckets; ++b)
    while (next[b] < start[b + 1]) {
      RecordPrint& here = prints[next[b]];
      const std::size_t home = here.TopHashByte();
      if (home == b)
        ++next[b];
      else
        std::swap(here, prints[next[home]++]);
    }

  const auto sortBuckets = [&](std::size_t from, std::size_t to) {
    for (std::size_t b = from; b < to; ++b)
      std::sort(prints.begin() + static_cast<std::ptrdiff_t>(start[b]),
                prints.begin() + static_cast<std::ptrdiff_t>(start[b + 1]), before);
  };
  constexpr std::size_t kSorters = 4;
  std::vector<std::jthread> sorters;
  for (std::size_t t = 1; t < kSorters; ++t)
    sorters.emplace_back(sortBuckets, t * kBuckets / kSorters, (t + 1) * kBuckets / kSorters);
  sortBuckets(0, kBuckets / kSorters);
}

namespace {

// Compares one piece of the key range, the prints of each side from at to end, into diff;
// the first records that break the proof are kept in diff.proof.firstBreaking.
void ComparePiece(std::array<Side, 3> sides, std::size_t sideCount, bool listEach,
                  RecordDiff& diff) {
  const bool proving = sideCount == 3;
  Breaking breaking(diff.proof);
  auto count = [](SideTotal& total, std::int64_t records, std::int64_t length) {
    total.records += records;
    total.bytes += records * length;
  };
  for (;;) {
    // The smallest key on any side: each side's group of it, possibly empty.
    const Side* lowest = nullptr;
    for (std::size_t s = 0; s < sideCount; ++s)
      if (!sides[s].Done() && (!lowest || KeyBefore(sides[s], *lowest))) lowest = &sides[s];
    if (!lowest) break;
    const Side key = *lowest;
    std::pair<std::size_t, std::size_t> groups[3] = {};
    for (std::size_t s = 0; s < sideCount; ++s)
      if (!sides[s].Done() && SameKey(sides[s], key)) groups[s] = TakeGroup(sides[s]);
    const auto size = [&](std::size_t s) { return groups[s].second - groups[s].first; };
    const std::int64_t length = key.Length();

    // OLD against NEW: the first of each side's group match, the rest lie in one alone.
    const std::size_t both = std::min(size(0), size(1));
    const RecordClass cls = size(0) > 0 ? sides[0].Record(groups[0].first).recordClass
                                        : sides[1].Record(groups[1].first).recordClass;
    count(diff.byClass[static_cast<std::size_t>(cls)].both, static_cast<std::int64_t>(both),
          length);
    for (std::size_t s = 0; s < 2; ++s)
      for (std::size_t i = groups[s].first + both; i < groups[s].second; ++i) {
        const DiffedRecord record = sides[s].Record(i);
        ClassDiff& row = diff.byClass[static_cast<std::size_t>(record.recordClass)];
        count(s == 0 ? row.onlyOld : row.onlyNew, 1, length);
        if (listEach) diff.onlyInOne.push_back(record);
      }

    // The proof: OLD's group is NEW's and DELETED's together, repeats counted.
    if (proving) {
      const std::size_t fromOld = size(0), elsewhere = size(1) + size(2);
      if (fromOld > elsewhere) {
        for (std::size_t i = groups[0].first + elsewhere; i < groups[0].second; ++i)
          breaking.Note(sides[0].Record(i));
      } else if (elsewhere > fromOld) {
        // The records beyond OLD's: the last of DELETED's group, then the last of NEW's.
        std::size_t extra = elsewhere - fromOld;
        for (std::size_t s = 2; s >= 1 && extra > 0; --s)
          for (std::size_t i = groups[s].second; i > groups[s].first && extra > 0; --i, --extra)
            breaking.Note(sides[s].Record(i - 1));
      }
    }
  }
  breaking.Finish();
}

// The first print of the sorted file whose hash's top byte is byte or more.
std::size_t FirstWithTopByte(const PrintedFile& file, std::size_t byte) {
  return static_cast<std::size_t>(
      std::partition_point(file.prints.begin(), file.prints.end(),
                           [byte](const RecordPrint& p) { return p.TopHashByte() < byte; }) -
      file.prints.begin());
}

}  // namespace

RecordDiff DiffRecords(const PrintedFile& old, const PrintedFile& neu, const PrintedFile* deleted,
                       bool listEach) {
  const std::array<const PrintedFile*, 3> files = {&old, &neu, deleted};
  const std::size_t sideCount = deleted ? 3 : 2;
  // Equal records share the top byte of their hash, so ranges of it are compared on threads of
  // their own and their counts added up after.
  constexpr std::size_t kComparedAlone = std::size_t{1} << 16;
  const std::size_t pieces = old.prints.size() + neu.prints.size() < kComparedAlone ? 1 : 8;
  std::vector<RecordDiff> parts(pieces);
  // What a thread threw (no memory for the list) is thrown again here, once all are done.
  std::vector<std::exception_ptr> failures(pieces);
  {
    std::vector<std::jthread> comparing;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
      std::array<Side, 3> sides = {Side{&old, DiffFile::kOld}, Side{&neu, DiffFile::kNew},
                                   Side{deleted, DiffFile::kDeleted}};
      for (std::size_t s = 0; s < sideCount; ++s) {
        const std::size_t fromByte = piece * 256 / pieces, toByte = (piece + 1) * 256 / pieces;
        sides[s].at = pieces == 1 ? 0 : FirstWithTopByte(*files[s], fromByte);
        sides[s].end =
            toByte == 256 ? files[s]->prints.size() : FirstWithTopByte(*files[s], toByte);
      }
      RecordDiff& part = parts[piece];
      if (piece + 1 == pieces)
        ComparePiece(sides, sideCount, listEach, part);
      else
        comparing.emplace_back([sides, sideCount, listEach, &part, &failed = failures[piece]] {
          try {
            ComparePiece(sides, sideCount, listEach, part);
          } catch (...) {
            failed = std::current_exception();
          }
        });
    }
  }
  for (const std::exception_ptr& failed : failures)
    if (failed) std::rethrow_exception(failed);

  RecordDiff diff;
  Breaking breaking(diff.proof);
  const auto add = [](SideTotal& total, const SideTotal& more) {
    total.records += more.records;
    total.bytes += more.bytes;
  };
  for (RecordDiff& part : parts) {
    for (std::size_t c = 0; c < diff.byClass.size(); ++c) {
      add(diff.byClass[c].onlyOld, part.byClass[c].onlyOld);
      add(diff.byClass[c].onlyNew, part.byClass[c].onlyNew);
      add(diff.byClass[c].both, part.byClass[c].both);
    }
    diff.onlyInOne.insert(diff.onlyInOne.end(), part.onlyInOne.begin(), part.onlyInOne.end());
    part.onlyInOne = {};
    // Each part's first few breaking records hold the first few of all.
    breaking.Add(part.proof);
  }
  if (listEach) std::sort(diff.onlyInOne.begin(), diff.onlyInOne.end(), FileOrder);
  if (deleted) {
    diff.proof.checked = true;
    diff.proof.headersEqual = old.headerLength == neu.headerLength &&
                              old.headerLow == neu.headerLow && old.headerHigh == neu.headerHigh;
    breaking.Finish();
  }
  return diff;
}

}  // namespace qel
