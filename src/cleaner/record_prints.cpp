// Printing every record in one walk.
#include "record_prints.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "parse_failure.h"

namespace qel {

void PrintRecordsNext(RecordWalker& walker, bool header, PrintedFile& result) {
  result.prints.clear();
  result.longLengths.clear();
  auto scratch = std::make_shared<std::string>();
  walker.WalkNext({.header = header,
                   .keepPlan = false,
                   .keepWhatWasFramed = true,
                   .each =
                       [&walker, &result, scratch](const WalkedRecord& record) {
                         if (record.offset + record.length > kPrintableBytes)
                           throw ParseFailure(result.name, record.offset,
                                              "the file is over 1 TiB, too large to compare");
                         const std::string_view bytes = walker.ImageOf(record, *scratch);
                         const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
                         if (record.recordClass == RecordClass::kHeader) {
                           result.headerLength = record.length;
                           result.headerLow = hash.low64;
                           result.headerHigh = hash.high64;
                           return;
                         }
                         // Room for records of 96 bytes on average, as a plan takes.
                         if (result.prints.empty())
                           result.prints.reserve(
                               static_cast<std::size_t>(walker.FileLength() / 96) + 16);
                         result.prints.emplace_back(hash.low64, hash.high64, record.offset,
                                                    record.length, record.recordClass);
                         if (static_cast<std::uint64_t>(record.length) >= RecordPrint::kLongLength)
                           result.longLengths[record.offset] = record.length;
                       },
                   .atEnd =
                       [&walker, &result] {
                         result.framedBytes = walker.FramedBytes();
                         result.filterRefusal = walker.FilterRefusal();
                         result.stoppedShort = walker.StoppedShort();
                         result.roster = walker.GetPlayerCollection();
                         result.campaign = walker.CampaignHeaderFields();
                       }});
}

}  // namespace qel
