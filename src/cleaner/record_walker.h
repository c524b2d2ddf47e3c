// One walk over every record of a database, framed as the filter pass frames them, for the
// passes that only look: the inventory and the diff. Nothing is written.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "db_cleaner.h"

namespace qel {

// One record as the walk framed it; its texts view the input and last until the next record.
struct WalkedRecord {
  std::int64_t offset = 0;
  std::int64_t length = 0;  // the image, cut at the end of the file
  RecordClass recordClass = RecordClass::kUnknown;
  // A frame the walk could not read, or a record its decoder could not read as its class.
  bool errorObject = false;
  // A character the filter pass keeps (none is decided for other records).
  bool keptCharacter = false;
  std::uint32_t id = 0;   // a ship's owner id, a character's id; 0 when the image is too short
  std::string_view tag;   // as the file spells it ("" for the header and unreadable frames)
  std::string_view name;  // a decoded character's name, as the file holds it
};

struct WalkOptions {
  // False for a file of records alone (deleted_objects.sds): the first is read from byte 0.
  bool header = true;
  // Keep the plan, its ships pruned, for the groups and reasons: as the dry run makes it.
  bool keepPlan = false;
  // A frame the full parse's walk cannot go past ends the walk there, its failure given as a
  // warning (FramedBytes tells how far it came), in place of failing the pass.
  bool keepWhatWasFramed = false;
  // False for a walk over a file walked before, whose warnings were given then.
  bool warnings = true;
  std::function<void(const WalkedRecord&)> each;
  // Called once the last record was handed over, the file still open (for CharacterNameAt).
  std::function<void()> atEnd;
};

class RecordWalker : public CDBCleaner {
 public:
  using CDBCleaner::CDBCleaner;

  // The next "FilterDB" pass walks with these options in place of filtering; that pass alone.
  void WalkNext(WalkOptions options) { walk_ = std::move(options); }

  // Why the filter pass would refuse the file, its message ("" when it would not). The walk
  // then went on from that record as the full parse walks, and the plan holds no groups.
  const std::string& FilterRefusal() const { return refusal_; }
  // Whether the walk stopped before the end of the file (see keepWhatWasFramed).
  bool StoppedShort() const { return stoppedShort_; }
  // The input's length, while it is open.
  std::int64_t FileLength() const { return dFileLen; }
  // The bytes the walk framed: all of the file, unless the full parse's walk stopped.
  std::int64_t FramedBytes() const { return framedTo_; }
  // The name of the character record at offset, decoded again; "" when it has none. Only while
  // the file is open (from atEnd).
  std::string CharacterNameAt(std::int64_t offset);
  // The image of a walked record, as the file holds it.
  std::string_view ImageOf(const WalkedRecord& record, std::string& scratch) const {
    return source_.Text(record.offset, record.length, scratch);
  }

 protected:
  void FilterDatabase() override;

 private:
  void Walk(const WalkOptions& options);
  // Frames the record at dCursor as the filter pass does; false, the cursor back at the start,
  // when the pass would refuse it.
  bool FrameForFilter(FilterPlan& plan, WalkedRecord& record);
  // Frames the record at dCursor as the full parse's walk does.
  void FrameAsFullParse(FilterPlan& plan, WalkedRecord& record);
  void NameOfLastCharacter(WalkedRecord& record);

  std::optional<WalkOptions> walk_;
  std::string refusal_;
  std::int64_t framedTo_ = 0;
  bool stoppedShort_ = false;
  std::string tagScratch_;
  std::string nameScratch_;
};

}  // namespace qel
