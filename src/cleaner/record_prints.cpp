// Printing every record in one walk.
#include "record_prints.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <memory>

#include "page_memory.h"
#include "pages_ahead.h"
#include "parse_failure.h"

namespace qel {

namespace {

// From this many prints' room on, the prints' pages are faulted in ahead of the walk, on a
// thread of their own: a fresh page costs the walk more than its print's hash.
constexpr std::size_t kFaultedAheadFrom = (std::size_t{8} << 20) / sizeof(RecordPrint);
// Prints between two looks at the pages ahead.
constexpr std::size_t kFaultedEvery = 4096;

// What one walk that prints has made so far; its helper thread ends with it.
class Printer {
 public:
  Printer(RecordWalker& walker, PrintedFile& result) : walker_(walker), result_(result) {}

  void Each(const WalkedRecord& record) {
    if (record.offset + record.length > kPrintableBytes)
      throw ParseFailure(result_.name, record.offset,
                         "the file is over 1 TiB, too large to compare");
    const std::string_view bytes = walker_.ImageOf(record, scratch_);
    const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
    if (record.recordClass == RecordClass::kHeader) {
      result_.headerLength = record.length;
      result_.headerLow = hash.low64;
      result_.headerHigh = hash.high64;
      return;
    }
    auto& prints = result_.prints;
    if (prints.empty()) {
      // Room for records of 96 bytes on average, as a plan takes.
      prints.reserve(static_cast<std::size_t>(walker_.FileLength() / 96) + 16);
      if (prints.capacity() >= kFaultedAheadFrom)
        ahead_ = std::make_unique<PagesAhead>(true, kHugePageSize);
    }
    if (ahead_ && prints.size() == prints.capacity()) ahead_->Forget();  // they are to move
    prints.emplace_back(hash.low64, hash.high64, record.offset, record.length, record.recordClass);
    if (ahead_ && prints.size() % kFaultedEvery == 0)
      ahead_->Reached(reinterpret_cast<const char*>(prints.data()),
                      prints.capacity() * sizeof(RecordPrint), prints.size() * sizeof(RecordPrint));
    if (static_cast<std::uint64_t>(record.length) >= RecordPrint::kLongLength)
      result_.longLengths[record.offset] = record.length;
  }

  void End() {
    result_.framedBytes = walker_.FramedBytes();
    result_.filterRefusal = walker_.FilterRefusal();
    result_.stoppedShort = walker_.StoppedShort();
    result_.roster = walker_.GetPlayerCollection();
    result_.campaign = walker_.CampaignHeaderFields();
  }

 private:
  RecordWalker& walker_;
  PrintedFile& result_;
  std::string scratch_;
  std::unique_ptr<PagesAhead> ahead_;
};

}  // namespace

void PrintRecordsNext(RecordWalker& walker, bool header, PrintedFile& result) {
  result.prints.clear();
  result.longLengths.clear();
  auto printer = std::make_shared<Printer>(walker, result);
  walker.WalkNext({.header = header,
                   .keepPlan = false,
                   .keepWhatWasFramed = true,
                   .each = [printer](const WalkedRecord& record) { printer->Each(record); },
                   .atEnd = [printer] { printer->End(); }});
}

}  // namespace qel
