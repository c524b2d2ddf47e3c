// Two databases compared record by record, by their bytes: what lies only in the old one, only
// in the new one and in both; and with the file a filter pass moved records to, the proof that
// the pass lost nothing and added nothing. Equal hashes and lengths count as equal bytes, so the
// proof holds up to a collision of XXH3-128.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "record_prints.h"

namespace qel {

enum class DiffFile : std::uint8_t { kOld, kNew, kDeleted };

struct SideTotal {
  std::int64_t records = 0;
  std::int64_t bytes = 0;
};

// Per class, records and bytes; a record in both is counted once, with OLD's class.
struct ClassDiff {
  SideTotal onlyOld, onlyNew, both;
};

struct DiffedRecord {
  DiffFile file = DiffFile::kOld;
  std::int64_t offset = 0;
  std::int64_t size = 0;
  RecordClass recordClass = RecordClass::kUnknown;
};

struct ProofOutcome {
  bool checked = false;
  bool headersEqual = false;
  // Records that break it: of OLD in neither NEW nor DELETED, of NEW or DELETED beyond OLD's.
  std::int64_t breaking = 0;
  std::vector<DiffedRecord> firstBreaking;  // in order of file, then offset
  bool Holds() const { return checked && headersEqual && breaking == 0; }
};

struct RecordDiff {
  std::array<ClassDiff, static_cast<std::size_t>(RecordClass::kUnknown) + 1> byClass{};
  // Each record only in OLD, then each only in NEW, in file order; only when listed.
  std::vector<DiffedRecord> onlyInOne;
  ProofOutcome proof;
};

inline constexpr std::size_t kBreakingShown = 20;

// Puts a file's prints in the order the comparison walks them: by bytes, equal ones in file order.
void SortByBytes(PrintedFile& file);

// Compares the records of old and neu (and with deleted, checks the proof); each file's prints
// sorted by SortByBytes.
RecordDiff DiffRecords(const PrintedFile& old, const PrintedFile& neu, const PrintedFile* deleted,
                       bool listEach);

}  // namespace qel
