// Matching records by their bytes: the prints of each file sorted by hash and length, then
// walked side by side, each group of equal records counted on each side.
#include "record_diff.h"

#include <algorithm>
#include <thread>

#include "best_few.h"

namespace qel {

namespace {

struct Side {
  const PrintedFile* file;
  DiffFile which;
  std::size_t at = 0;  // the next print, in sorted order

  bool Done() const { return at >= file->prints.size(); }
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
  // A large file's halves are sorted side by side, then merged: the sort is most of what the
  // comparison costs after the walk.
  constexpr std::size_t kSortAlone = std::size_t{1} << 16;
  if (prints.size() < kSortAlone) return std::sort(prints.begin(), prints.end(), before);
  const auto middle = prints.begin() + static_cast<std::ptrdiff_t>(prints.size() / 2);
  {
    std::jthread upper([&] { std::sort(middle, prints.end(), before); });
    std::sort(prints.begin(), middle, before);
  }
  std::inplace_merge(prints.begin(), middle, prints.end(), before);
}

RecordDiff DiffRecords(const PrintedFile& old, const PrintedFile& neu, const PrintedFile* deleted,
                       bool listEach) {
  RecordDiff diff;
  Side sides[3] = {{&old, DiffFile::kOld}, {&neu, DiffFile::kNew}, {deleted, DiffFile::kDeleted}};
  const std::size_t sideCount = deleted ? 3 : 2;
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
    if (deleted) {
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
