// The outputs of the filter pass, written from a second read of the input: every record goes
// straight from the piece it was read into (or from the view of the file) to its place in
// dbout.sds or deleted_objects.sds.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "byte_buffer.h"
#include "content_hash.h"
#include "db_cleaner.h"
#include "parse_failure.h"
#include "pass_failure.h"
#include "pass_interrupted.h"

namespace qel {

namespace {
// Large sequential reads; the disk and the page cache both like them.
constexpr std::int64_t kReadPiece = std::int64_t{8} << 20;

constexpr std::size_t kManifestPiece = std::size_t{1} << 20;

enum OutputIndex : std::size_t { kDbOut, kDeleted, kManifest };
}  // namespace

void CDBCleaner::WriteOutputs(OutputCommit& commit, const FilterPlan& plan) {
  // Kept and dropped images together cover the input once, in order, with nothing left out.
  std::int64_t next = 0;
  for (const PlanEntry& e : plan.entries) {
    if (e.offset != next)
      Fail(e.offset, "the pass's plan does not cover the input in order; nothing is written");
    next = e.offset + e.length;
  }
  if (next != dFileLen)
    Fail(next, "the pass's plan does not reach the end of the input; nothing is written");

  const std::optional<std::uint64_t> firstRead = source_.ReadDigest();
  const FileView* view = source_.View();
  std::optional<ByteBuffer> buffer;
  if (!source_.Whole() && !view) buffer.emplace(static_cast<std::size_t>(kReadPiece));

  // The input in order, each piece handed on record by record.
  auto copyRecords = [&](OutputSink& sink) {
    ContentHash read;
    auto entry = plan.entries.begin();
    std::int64_t sent = 0;  // of the entry's bytes
    // Records that follow each other to one place follow each other there too: each run of
    // them goes on in one piece.
    auto handOn = [&](std::string_view piece) {
      while (!piece.empty()) {
        const OutputPlace place = PlaceOf(*entry);
        std::size_t run = 0;
        while (run < piece.size()) {
          const auto take = static_cast<std::size_t>(std::min<std::int64_t>(
              entry->length - sent, static_cast<std::int64_t>(piece.size() - run)));
          run += take;
          sent += static_cast<std::int64_t>(take);
          if (sent < entry->length) break;  // the record goes on in the next piece
          ++entry;
          sent = 0;
          if (entry == plan.entries.end() || PlaceOf(*entry) != place) break;
        }
        sink.Append(place.deleted ? kDeleted : kDbOut, place.region, piece.substr(0, run));
        piece.remove_prefix(run);
      }
    };
    std::int64_t releasedTo = 0;
    for (std::int64_t at = 0; at < dFileLen;) {
      StopIfInterrupted();
      frmMainRef->Progress("Writing", at, dFileLen);
      std::string_view piece;
      if (view) {
        // Read again through the view, hashed before it is handed on, so that the disk gets
        // nothing this pass has not seen (a byte the file lost meanwhile reads as zero, and
        // the hash tells); what was handed on is let go.
        view->ReleaseBehind(releasedTo, at);
        piece = {view->Data() + at,
                 static_cast<std::size_t>(std::min(FileView::kPiece, dFileLen - at))};
        if (firstRead) read.Update(piece);
      } else if (buffer) {
        const long n = input_->ReadAt(
            buffer->Data(), static_cast<std::size_t>(std::min(kReadPiece, dFileLen - at)), at);
        if (n < 0) Fail(std::nullopt, std::string("cannot read the file: ") + std::strerror(-n));
        if (n == 0) Fail(std::nullopt, kInputChanged);  // it shrank
        piece = {buffer->Data(), static_cast<std::size_t>(n)};
        if (firstRead) read.Update(piece);
      } else {
        piece = {source_.Data(), static_cast<std::size_t>(dFileLen)};
      }
      at += static_cast<std::int64_t>(piece.size());
      try {
        handOn(piece);
      } catch (const PassFailure&) {
        // The system cannot copy from a view of a file cut short meanwhile: that is the
        // input's change, not the output's fault.
        if (view) CheckInputUnchanged();
        throw;
      }
    }
    if (firstRead && read.Digest() != *firstRead) Fail(std::nullopt, kInputChanged);
    if (view && view->FirstMissing() >= 0) Fail(std::nullopt, kInputChanged);
  };

  OutputLayout layout;
  layout.regions = {plan.DboutRegions(), plan.DeletedRegions(), {kOpenEnded}};
  layout.produce = [&](OutputSink& sink) {
    std::string lines = kManifestHeader;
    lines.reserve(kManifestPiece + 1024);
    ForEachDropped(plan, [&](const PlanEntry& e, std::int64_t at, std::string_view name) {
      AppendManifestLine(lines, e, at, name);
      if (lines.size() < kManifestPiece) return;
      sink.Append(kManifest, 0, lines);
      lines.clear();
    });
    sink.Append(kManifest, 0, lines);
    copyRecords(sink);
  };
  commit.Commit(layout);
}

}  // namespace qel
