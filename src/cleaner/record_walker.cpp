// The walk of the passes that only look.
#include "record_walker.h"

#include <algorithm>
#include <utility>

#include "parse_failure.h"
#include "pass_interrupted.h"
#include "quiet_surface.h"

namespace qel {

// The options are moved out and walk_ emptied before the walk starts, so even a walk that throws
// leaves the next pass filtering as usual. The local copy keeps the callbacks, and whatever they
// own, alive until the walk returns.
void RecordWalker::FilterDatabase() {
  if (!walk_) return CDBCleaner::FilterDatabase();
  const WalkOptions options = std::move(*walk_);
  walk_.reset();
  Walk(options);
}

// Each record is framed as the filter pass would until the first refusal; from that record on,
// only the full parse's framing is used. The results of an earlier walk are cleared first, so the
// getters never mix two walks.
void RecordWalker::Walk(const WalkOptions& options) {
  refusal_.clear();
  framedTo_ = 0;
  stoppedShort_ = false;
  plan_ = {};
  preview_ = {};
  // Panes, labels and boxes stay as they are; warnings about the file reach the surface.
  class SilentSurface : public QuietSurface {
   public:
    using QuietSurface::QuietSurface;
    void Warning(std::string_view) override {}
  };
  // Both surfaces are built on the window itself, so they must come before frmMainRef is pointed
  // at one of them.
  QuietSurface heard(*frmMainRef);
  SilentSurface silent(*frmMainRef);
  QuietSurface& quiet = options.warnings ? heard : silent;
  // Runs on every way out, exceptions included. Declared after the two surfaces, it is destroyed
  // before them, so frmMainRef never points at a dead local.
  struct Restore {
    IMainWindowSurface*& surface;
    IMainWindowSurface* window;
    bool& rosterTexts;
    ~Restore() {
      surface = window;
      rosterTexts = true;
    }
  } restore{frmMainRef, frmMainRef, rosterTextsWanted_};
  frmMainRef = &quiet;
  rosterTextsWanted_ = false;

  FilterPlan plan;
  if (options.keepPlan) plan.entries.reserve(static_cast<std::size_t>(dFileLen / 96) + 16);
  dCursor = 0;
  if (options.header) {
    AddHeaderToPlan(plan);
    framedTo_ = dCursor;
    WalkedRecord header;
    header.length = dCursor;
    header.recordClass = RecordClass::kHeader;
    options.each(header);
  }
  boRemove = false;
  while (dCursor < dFileLen) {
    StopIfInterrupted();
    NoteProgress(dCursor);
    const std::int64_t start = dCursor;
    source_.KeepFrom(start);
    WalkedRecord record;
    record.offset = start;
    // A non-empty refusal_ skips the filter framing for good. The refused record itself is framed
    // again from the same start, since FrameForFilter put the cursor back.
    if (!refusal_.empty() || !FrameForFilter(plan, record)) {
      try {
        FrameAsFullParse(plan, record);
      } catch (const ParseFailure& failure) {
        // The failed frame is neither handed to each nor counted: framedTo_ stays at the end of
        // the last record framed. The warning goes straight to the window, past the quiet surface.
        if (!options.keepWhatWasFramed) throw;
        if (options.warnings) restore.window->Warning(failure.what());
        stoppedShort_ = true;
        break;
      }
    }
    // A last record may claim more than the file holds: starting at 980 in a file of 1000 bytes
    // with the cursor left at 1010, its length is 20 and framedTo_ becomes 1000.
    record.length = std::min(dCursor, dFileLen) - start;
    framedTo_ = start + record.length;
    options.each(record);
    // FrameForFilter reads the entry just added, so the plan is filled even when nobody wants it;
    // emptying it per record keeps memory flat over a large file.
    if (!options.keepPlan) {
      plan.entries.clear();
      plan.names.clear();
    }
    boRemove = false;
  }
  if (options.keepPlan) {
    // Pruning can refuse too, as for a ship too short to hold its owner id. That message becomes
    // the refusal, and the preview, which needs a pruned plan, is then left empty.
    if (refusal_.empty()) try {
        PruneShips(plan);
      } catch (const ParseFailure& failure) {
        refusal_ = failure.what();
      }
    plan_ = std::move(plan);
    if (refusal_.empty()) preview_ = MakePreview(plan_, false);
  }
  if (options.atEnd) options.atEnd();
}

// On a refusal the cursor, the error count and boRemove are all put back, so that FrameAsFullParse
// can take the same record without counting its errors twice.
bool RecordWalker::FrameForFilter(FilterPlan& plan, WalkedRecord& record) {
  const std::int64_t start = dCursor;
  const std::int64_t errorsBefore = dErrorObjects;
  try {
    FilterNextObject();
    RequireInsideFile(start);
    AddToPlan(plan, start);
  } catch (const ParseFailure& failure) {
    refusal_ = failure.what();
    dCursor = start;
    dErrorObjects = errorsBefore;
    boRemove = false;
    return false;
  }
  const PlanEntry& entry = plan.entries.back();
  record.recordClass = entry.recordClass;
  record.id = entry.id;
  // A character the filter pass could not tell human from AI is kept among the others.
  record.errorObject =
      dErrorObjects > errorsBefore ||
      (entry.recordClass == RecordClass::kCharacter && entry.group == OutputGroup::kOther);
  record.keptCharacter = entry.recordClass == RecordClass::kCharacter && !entry.Dropped();
  plan.entries.back().errorObject = record.errorObject;
  if (entry.recordClass == RecordClass::kUnknown) {
    FrameHead head = HeadAt(start);
    record.tag = FrameTag(head, FrameTagLength(head), tagScratch_);
  } else {
    record.tag = TagOfClass(entry.recordClass);
  }
  NameOfLastCharacter(record);
  return true;
}

// Tag and class are read from the frame's head before ParseNextObject moves on. A size or tag
// length outside 1 to kInt16Max leaves the tag empty and the class unknown, and marks the record
// as an error object.
void RecordWalker::FrameAsFullParse(FilterPlan& plan, WalkedRecord& record) {
  const std::int64_t start = dCursor;
  FrameHead head = HeadAt(start);
  const std::int32_t size = FrameSize(head);
  const std::int32_t tagLength = FrameTagLength(head);
  const bool readable = size >= 1 && size <= kInt16Max && tagLength >= 1 && tagLength <= kInt16Max;
  if (readable) {
    // Copied: the walk below may move the source's window.
    std::string scratch;
    tagScratch_.assign(FrameTag(head, tagLength, scratch));
    record.tag = tagScratch_;
    record.recordClass = ClassOfTag(record.tag);
  }
  const std::int64_t errorsBefore = dErrorObjects;
  ParseNextObject();
  record.errorObject = !readable || (dErrorObjects > errorsBefore &&
                                     RowOf(record.recordClass).walk != WalkStep::kErrorObject);
  const RecordImage image{start, std::min(dCursor, dFileLen) - start};
  const bool ship = record.recordClass == RecordClass::kShip;
  // HoldsId is asked first because GetObjectId fails the pass on a short image. A character needs
  // 46 bytes and a ship 50; below that the id stays 0.
  if ((ship || record.recordClass == RecordClass::kCharacter) && HoldsId(image, ship))
    record.id = GetObjectId(image, ship);
  // Relies on Walk clearing boRemove before each record; a value left from the one before would
  // mark this character as dropped.
  record.keptCharacter =
      record.recordClass == RecordClass::kCharacter && !record.errorObject && !boRemove;
  plan.entries.push_back(
      {.offset = start,
       .length = static_cast<std::uint32_t>(std::min<std::int64_t>(image.length, UINT32_MAX)),
       .id = record.id,
       .recordClass = record.recordClass,
       .reason = record.recordClass == RecordClass::kCharacter && !record.keptCharacter
                     ? DropReason::kAIRetention
                     : DropReason::kKept,
       .errorObject = record.errorObject});
  NameOfLastCharacter(record);
}

void RecordWalker::NameOfLastCharacter(WalkedRecord& record) {
  if (record.recordClass == RecordClass::kCharacter && lastCharacter_.nameAt > 0)
    record.name = source_.Text(lastCharacter_.nameAt, lastCharacter_.nameLength, nameScratch_);
}

// The offset must be that of a character record, as the tag is given and not read. The walk's
// cursor is put back afterwards, and the name is returned as a string of its own, through a local
// scratch, so views held in a WalkedRecord are not overwritten.
std::string RecordWalker::CharacterNameAt(std::int64_t offset) {
  const std::int64_t cursor = dCursor;
  FrameHead head = HeadAt(offset);
  const std::int32_t size = FrameSize(head);
  dCursor = offset + 14;
  try {
    ParseCharacter(size, kCharacterTag);
  } catch (const RecordError&) {
    // The name was read before the merge that overflowed.
  }
  dCursor = cursor;
  std::string name;
  if (lastCharacter_.nameAt > 0) {
    std::string scratch;
    name = source_.Text(lastCharacter_.nameAt, lastCharacter_.nameLength, scratch);
  }
  // A read aside from the walk: the pages it brought in are not the walk's to keep.
  source_.ForgetAround(offset);
  return name;
}

}  // namespace qel
