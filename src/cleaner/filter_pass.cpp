// The filter pass: classification of every record, the six groups and the two output files.
#include <charconv>
#include <string>
#include <utility>

#include "commit_journal.h"
#include "db_cleaner.h"
#include "decimal_text.h"
#include "parse_failure.h"
#include "pass_interrupted.h"
#include "quiet_surface.h"
#include "utf8_path.h"

namespace qel {

CDBCleaner::CDBCleaner(IMainWindowSurface* messageSurface,
                       std::shared_ptr<OutputFileSystem> fileSystem,
                       std::shared_ptr<ProcessClock> processes)
    : CDBParser(messageSurface),
      fileSystem_(fileSystem ? std::move(fileSystem) : std::make_shared<OutputFileSystem>()),
      processes_(processes ? std::move(processes) : std::make_shared<ProcessClock>()) {}

bool CDBCleaner::MessagesWanted() const { return frmMainRef->MessageCheckValue() == 0; }

// Reads the frame at dCursor = C and classifies the record by its class tag. A size, or a tag
// length, over 32767 or a tag length of 0 stops the pass; a size of 0 shows its box and the
// record is taken as 8 bytes long.
void CDBCleaner::FilterNextObject() {
  const std::int64_t c = dCursor;
  FrameHead head = HeadAt(c);
  const std::int32_t size = FrameSize(head);
  if (size > kInt16Max)
    Fail(c,
         "record size " + std::to_string(size) + " is over 32767; the record cannot be classified");
  if (size == 0) {
    CheckInputUnchanged();  // zeros where a file cut short meanwhile lost its bytes
    ShowMessage("Error in FilterNextObject function", MessageIcon::None);
  }
  const std::int32_t tagLength = FrameTagLength(head);
  if (tagLength == 0) Fail(c, "tag length is 0; the record cannot be classified");
  if (tagLength > kInt16Max)
    Fail(c, "tag length " + std::to_string(tagLength) +
                " is over 32767; the record cannot be classified");
  std::string scratch;
  const std::string_view tag = FrameTag(head, tagLength, scratch);
  lastClass_ = ClassOfTag(tag);
  dCursor = c + 14;
  const std::int64_t framedEnd = c + 8 + size;

  const ClassTag& row = RowOf(lastClass_);
  lObjectKind = row.kind;
  switch (row.filter) {
    case FilterStep::kDecodeMap:
      if (!ParseMapDesc(size, tag)) {
        dCursor = framedEnd;
        ++dErrorObjects;
      }
      break;
    case FilterStep::kDecodeCharacter:
      // A record that fails before it is known to be human or AI is kept as it is, never grouped
      // by the kind of the record before it.
      try {
        if (!ParseCharacter(size, tag)) {
          dCursor = framedEnd;
          if (lObjectKind == kUndecided) {
            lObjectKind = kOtherRecord;
            boRemove = false;
          }
        }
      } catch (const RecordError&) {
        // The account merge only feeds the report: the record stays a human character.
        lObjectKind = kHumanCharacter;
        boRemove = false;
        dCursor = framedEnd;
      }
      frmMainRef->YieldToWindow();
      break;
    case FilterStep::kKeep:
      dCursor = framedEnd;
      break;
    case FilterStep::kKeepYield:
      frmMainRef->YieldToWindow();
      dCursor = framedEnd;
      break;
    case FilterStep::kDrop:
      boRemove = true;
      dCursor = framedEnd;
      break;
  }
}

namespace {

OutputGroup GroupOfKind(std::int32_t kind) {
  switch (kind) {
    case kHumanCharacter:
      return OutputGroup::kHuman;
    case kShip:
      return OutputGroup::kShip;
    case kCampaignRecord:
      return OutputGroup::kCampaign;
    case kAICharacter:
      return OutputGroup::kAI;
    default:
      return OutputGroup::kOther;
  }
}

DropReason ReasonOfKind(std::int32_t kind) {
  switch (kind) {
    case kNewsStory:
      return DropReason::kNewsStory;
    case kPreparedMissions:
      return DropReason::kPreparedMissions;
    default:
      return DropReason::kAIRetention;
  }
}

}  // namespace

void CDBCleaner::FilterDatabase() {
  if (dryRun_) return PreviewPass();
  // Asked for the one pass after a preview.
  const std::optional<FileStatus> required = std::exchange(requiredInput_, std::nullopt);
  if (required && (!inputOpenedAs_ || !inputOpenedAs_->Unchanged(*required)))
    Fail(std::nullopt, kInputChanged);
  // Nothing is written unless every output can be: the folder is checked, locked and mended
  // before the first message, and held until the outputs are in place.
  OutputCommit commit(
      *fileSystem_, outputFolder_, OutputNames(), sFileName,
      CommitOptions{
          .lockWaitMs = lockWaitMs_,
          .whileWaiting = [this] { frmMainRef->YieldToWindow(); },
          .notice = [this](const std::string& path,
                           const std::string& reason) { frmMainRef->Notice(path, reason); },
          .beforeSwap = [this] { CheckInputUnchanged(); },
          .verify = verifyOutputs_,
          .progress = [this](std::string_view phase, std::int64_t done,
                             std::int64_t total) { frmMainRef->Progress(phase, done, total); },
          .processes = processes_,
      });
  if (MessagesWanted())
    ShowMessage("Starting Clean.  Please wait for next message box...", MessageIcon::None);
  plan_ = DecidePlan();
  preview_ = MakePreview(plan_, listDropped_.value_or(false));
  WriteOutputs(commit, plan_);
  frmMainRef->ProgressDone();
  ShowMessage(
      "Saved to dbout.sds.  You must now manually deduct the deleted objects from the object "
      "count, rename the file and place it in the autosave folder then start up the server.",
      MessageIcon::None);
  if (verifyOutputs_)
    frmMainRef->StatusNote("Verified: " + std::to_string(preview_.KeptAfterHeader()) +
                           " records kept, " + std::to_string(preview_.DeductCount()) + " dropped");
}

FilterPlan CDBCleaner::DecidePlan() {
  FilterPlan plan;
  DecimalDigits digits;
  // The outputs never use the roster; only an account merge that overflows does, since it
  // changes where a character's image ends. So the roster holds names and sums alone.
  struct RosterTexts {
    bool& wanted;
    ~RosterTexts() { wanted = true; }
  } restore{rosterTextsWanted_};
  rosterTextsWanted_ = false;
  // Room for records of 96 bytes on average, which real campaigns exceed: the plan then
  // seldom grows (growing holds the old and the new block at once), and what is reserved but
  // not used is never touched.
  plan.entries.reserve(static_cast<std::size_t>(dFileLen / 96) + 16);
  // The outputs are written from a second read of the input: a file that changed in between
  // must not give outputs made of two versions of it. A dry run writes nothing.
  if (!source_.Whole() && !dryRun_) source_.HashReads();
  AddHeaderToPlan(plan);
  boRemove = false;
  const bool everyCaption = frmMainRef->FollowsEveryCaption();

  while (dCursor < dFileLen) {
    StopIfInterrupted();
    NoteProgress(dCursor);
    const std::int64_t start = dCursor;
    source_.KeepFrom(start);
    FilterNextObject();
    RequireInsideFile(start);
    AddToPlan(plan, start);
    // Two captions a record, for a surface that shows them: written as views of digits, never
    // as strings of their own.
    if (everyCaption) {
      frmMainRef->SetLabelCaption(Label::lblFilePos, digits.Of(dCursor));
      frmMainRef->SetLabelCaption(Label::lblObjectCount, digits.Of(plan.droppedBeforePruning));
    }
    boRemove = false;
  }
  if (!everyCaption && plan.entries.size() > 1)
    frmMainRef->SetLabelCaption(Label::lblFilePos, digits.Of(dCursor));
  frmMainRef->SetLabelCaption(Label::lblObjectCount, std::to_string(plan.droppedBeforePruning));
  frmMainRef->SetPaneText(Pane::txtStatistics, FilterStatisticsText(plan));

  const std::int64_t removedBeforePruning = plan.droppedBeforePruning;
  frmMainRef->SetLabelCaption(Label::lblCharcnt, std::to_string(removedBeforePruning));
  if (MessagesWanted())
    ShowMessage(std::to_string(removedBeforePruning) + " Objects removed.  Removing ships next...",
                MessageIcon::None);

  PruneShips(plan);
  frmMainRef->SetLabelCaption(Label::lblShipCnt, std::to_string(plan.shipsPruned));
  if (MessagesWanted()) ShowMessage("Ship removal complete.  Saving to file...", MessageIcon::None);
  return plan;
}

void CDBCleaner::AddHeaderToPlan(FilterPlan& plan) {
  ParseCampaignHeader();
  if (dCursor > UINT32_MAX) Fail(0, "the campaign header is over 4 GiB");
  plan.entries.push_back({.offset = 0,
                          .length = static_cast<std::uint32_t>(dCursor),
                          .recordClass = RecordClass::kHeader,
                          .group = OutputGroup::kCampaign});
}

void CDBCleaner::RequireInsideFile(std::int64_t start) const {
  if (dCursor > dFileLen)
    Fail(start, "the record reaches past the end of the file (" + std::to_string(dFileLen) +
                    " bytes); nothing is written that is not in the input");
}

void CDBCleaner::AddToPlan(FilterPlan& plan, std::int64_t start) {
  const RecordImage image{start, dCursor - start};
  // A map description's image takes in its hexes; even so no image comes near this.
  if (image.length > UINT32_MAX)
    Fail(start, "the record's image is over 4 GiB; the record cannot be classified");
  PlanEntry entry{.offset = start,
                  .length = static_cast<std::uint32_t>(image.length),
                  .recordClass = lastClass_};
  entry.group = GroupOfKind(lObjectKind);
  if (boRemove) {
    entry.reason = ReasonOfKind(lObjectKind);
    ++plan.droppedBeforePruning;
  }
  // Pruning needs only the ids: they are read while the record is at hand.
  if (lastClass_ == RecordClass::kShip && HoldsId(image, true)) entry.id = GetObjectId(image, true);
  if (lastClass_ == RecordClass::kCharacter) {
    if (HoldsId(image, false)) entry.id = GetObjectId(image, false);
    if (lastCharacter_.nameAt > 0) {
      entry.retention = static_cast<std::int16_t>(lastCharacter_.retention);
      // Only a dropped character's name is ever shown.
      if (entry.Dropped()) {
        std::string scratch;
        entry.nameLength = static_cast<std::uint16_t>(lastCharacter_.nameLength);
        plan.names += source_.Text(lastCharacter_.nameAt, lastCharacter_.nameLength, scratch);
      }
    }
  }
  plan.keptCharacters += lastClass_ == RecordClass::kCharacter && !entry.Dropped();
  plan.entries.push_back(entry);
}

std::vector<std::filesystem::path> CDBCleaner::OutputNames() const {
  return {outputFolder_ / kDbOutName, outputFolder_ / kDeletedName, outputFolder_ / kManifestName};
}

void CDBCleaner::PreviewPass() {
  // The folder is only looked at: a dry run creates nothing, not even a probe file, and refuses
  // what the pass would refuse before it writes.
  outlook_ = LookAtCommit(*fileSystem_, *processes_, outputFolder_, OutputNames(), sFileName);

  // Panes, labels and boxes stay as they are; the window still gets its yields.
  QuietSurface quiet(*frmMainRef);
  struct Restore {
    IMainWindowSurface*& surface;
    IMainWindowSurface* window;
    ~Restore() { surface = window; }
  } restore{frmMainRef, frmMainRef};
  frmMainRef = &quiet;
  plan_ = DecidePlan();
  preview_ = MakePreview(plan_, listDropped_.value_or(true));
}

}  // namespace qel
