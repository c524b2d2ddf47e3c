// Each record of a database by its bytes: XXH3-128 of its image with its length, offset and
// class, 24 bytes a record, from one walk framed as the filter pass frames them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "campaign_fields.h"
#include "large_block_allocator.h"
#include "player_collection.h"
#include "record_walker.h"

namespace qel {

class RecordPrint {
 public:
  // A length of this or more is held beside the prints (records that long are few).
  static constexpr std::uint64_t kLongLength = (1u << 20) - 1;

  RecordPrint(std::uint64_t low, std::uint64_t high, std::int64_t offset, std::int64_t length,
              RecordClass recordClass)
      : low_(low),
        high_(high),
        packed_(static_cast<std::uint64_t>(offset) << 24 |
                std::min<std::uint64_t>(static_cast<std::uint64_t>(length), kLongLength) << 4 |
                static_cast<std::uint64_t>(recordClass)) {}

  std::int64_t Offset() const { return static_cast<std::int64_t>(packed_ >> 24); }
  std::uint64_t ShortLength() const { return packed_ >> 4 & kLongLength; }
  RecordClass Class() const { return static_cast<RecordClass>(packed_ & 0xF); }
  bool SameBytesHash(const RecordPrint& other) const {
    return low_ == other.low_ && high_ == other.high_;
  }
  bool HashBefore(const RecordPrint& other) const {
    return high_ != other.high_ ? high_ < other.high_ : low_ < other.low_;
  }
  // The hash's top byte: prints in order of it are in the order of HashBefore's first step.
  std::size_t TopHashByte() const { return static_cast<std::size_t>(high_ >> 56); }

 private:
  std::uint64_t low_, high_;
  std::uint64_t packed_;  // offset (40 bits), length (20 bits), class (4 bits)
};
static_assert(sizeof(RecordPrint) == 24, "a diff holds a print for every record of two files");

// Files up to this size can be printed: offsets take 40 bits.
inline constexpr std::int64_t kPrintableBytes = std::int64_t{1} << 40;

struct PrintedFile {
  std::string name;                                                   // as messages name it
  std::vector<RecordPrint, LargeBlockAllocator<RecordPrint>> prints;  // after the header
  std::map<std::int64_t, std::int64_t> longLengths;                   // by offset
  std::int64_t headerLength = 0;
  std::uint64_t headerLow = 0, headerHigh = 0;  // XXH3-128 of the header
  std::int64_t framedBytes = 0;
  std::string filterRefusal;  // why the filter pass would refuse the file, or ""
  bool stoppedShort = false;  // the walk could not go on to the end: framedBytes tells how far
  std::shared_ptr<PlayerCollection> roster;
  CampaignFields campaign;

  std::int64_t LengthOf(const RecordPrint& print) const {
    return print.ShortLength() < RecordPrint::kLongLength
               ? static_cast<std::int64_t>(print.ShortLength())
               : longLengths.at(print.Offset());
  }
};

// Makes the walker's next "FilterDB" pass print every record into result; header false reads a
// file of records alone, from byte 0.
void PrintRecordsNext(RecordWalker& walker, bool header, PrintedFile& result);

}  // namespace qel
