// The filter pass: classification of every record, the six groups and the two output files.
#include <string>

#include "db_cleaner.h"
#include "parse_failure.h"
#include "pass_interrupted.h"

namespace qel {

CDBCleaner::CDBCleaner(IMainWindowSurface* messageSurface,
                       std::shared_ptr<OutputFileSystem> fileSystem)
    : CDBParser(messageSurface),
      fileSystem_(fileSystem ? std::move(fileSystem) : std::make_shared<OutputFileSystem>()) {}

bool CDBCleaner::MessagesWanted() const { return frmMainRef->MessageCheckValue() == 0; }

// Reads the frame at dCursor = C and classifies the record by its class tag. A size, or a tag
// length, over 32767 or a tag length of 0 stops the pass; a size of 0 shows the design's box and
// the record is taken as 8 bytes long.
void CDBCleaner::FilterNextObject() {
  const std::int64_t c = dCursor;
  dCursor = c + 8;
  const std::int32_t size = ReadNumber(dCursor, 4);
  if (size > kInt16Max)
    Fail(c,
         "record size " + std::to_string(size) + " is over 32767; the record cannot be classified");
  if (size == 0) ShowMessage("Error in FilterNextObject function", MessageIcon::None);
  dCursor = c + 12;
  const std::int32_t tagLength = ReadNumber(dCursor, 4);
  if (tagLength == 0) Fail(c, "tag length is 0; the record cannot be classified");
  if (tagLength > kInt16Max)
    Fail(c, "tag length " + std::to_string(tagLength) +
                " is over 32767; the record cannot be classified");
  std::string scratch;
  const std::string_view tag = source_.Text(c + 13, tagLength - 1, scratch);
  dCursor = c + 14;
  const std::int64_t framedEnd = c + 8 + size;
  lastCharacterUndecoded_ = false;

  if (tag == kMapDescTag) {
    lObjectKind = kCampaignRecord;
    if (!ParseMapDesc(size, tag)) {
      dCursor = framedEnd;
      ++dErrorObjects;
    }
  } else if (tag == kCharacterTag) {
    // A record that fails before it is known to be human or AI is kept as it is, never grouped
    // by the kind of the record before it.
    lObjectKind = 0;
    try {
      if (!ParseCharacter(size, tag)) {
        dCursor = framedEnd;
        if (lObjectKind == 0) {
          lObjectKind = kOtherRecord;
          boRemove = false;
          lastCharacterUndecoded_ = true;
        }
      }
    } catch (const RecordError&) {
      // The account merge only feeds the report: the record stays a human character.
      lObjectKind = kHumanCharacter;
      boRemove = false;
      dCursor = framedEnd;
    }
    frmMainRef->YieldToWindow();
  } else if (tag == kShipTag) {
    lObjectKind = kShip;
    dCursor = framedEnd;
  } else if (tag == kTensionMatrixTag) {
    lObjectKind = kCampaignRecord;
    frmMainRef->YieldToWindow();
    dCursor = framedEnd;
  } else if (tag == kMapHexTag) {
    // Hexes of a description that could not be decoded stay with it, so a map is never split.
    lObjectKind = kCampaignRecord;
    dCursor = framedEnd;
  } else if (tag == kNewsStoryTag) {
    lObjectKind = kNewsStory;
    boRemove = true;
    dCursor = framedEnd;
  } else if (tag == kPreparedMissionsTag) {
    lObjectKind = kPreparedMissions;
    boRemove = true;
    dCursor = framedEnd;
  } else {
    lObjectKind = kOtherRecord;
    dCursor = framedEnd;
  }
}

void CDBCleaner::FilterDatabase() {
  // Nothing is written unless both outputs can be: the folder is checked, locked and mended
  // before the first message, and held until the outputs are in place.
  OutputCommit commit(*fileSystem_, outputFolder_,
                      {outputFolder_ / kDbOutName, outputFolder_ / kDeletedName}, sFileName,
                      CommitOptions{lockWaitMs_, [this] { frmMainRef->YieldToWindow(); },
                                    [this](const std::string& path, const std::string& reason) {
                                      frmMainRef->Notice(path, reason);
                                    },
                                    [this] { CheckInputUnchanged(); }});

  FilterGroups groups;
  if (MessagesWanted())
    ShowMessage("Starting Clean.  Please wait for next message box...", MessageIcon::None);

  ParseCampaignHeader();
  groups.CampaignCollection.AddNamed("campaign", {0, dCursor});
  boRemove = false;

  while (dCursor < dFileLen) {
    StopIfInterrupted();
    const std::int64_t start = dCursor;
    FilterNextObject();
    const std::int64_t end = dCursor;
    if (end > dFileLen)
      Fail(start, "the record reaches past the end of the file (" + std::to_string(dFileLen) +
                      " bytes); nothing is written that is not in the input");
    const RecordImage image{start, end - start};
    if (boRemove) {
      groups.RemovedCollection.Add(image);
    } else {
      switch (lObjectKind) {
        case kHumanCharacter:
          groups.HumanCollection.Add(image);
          break;
        case kShip:
          groups.ShipCollection.Add(image);
          break;
        case kCampaignRecord:
          groups.CampaignCollection.Add(image);
          break;
        case kAICharacter:
          groups.AICollection.Add(image);
          break;
        default:
          groups.OtherCollection.Add(image);
          if (lastCharacterUndecoded_) groups.UndecodedCharacters.push_back(image);
          break;
      }
    }
    frmMainRef->SetLabelCaption(Label::lblFilePos, std::to_string(dCursor));
    frmMainRef->SetLabelCaption(Label::lblObjectCount,
                                std::to_string(groups.RemovedCollection.Count()));
    boRemove = false;
  }
  frmMainRef->SetLabelCaption(Label::lblObjectCount,
                              std::to_string(groups.RemovedCollection.Count()));

  frmMainRef->SetPaneText(
      Pane::txtStatistics,
      "Campaign objects (not accurate): " + std::to_string(groups.CampaignCollection.Count()) +
          "\r\nHuman Character Objects: " + std::to_string(groups.HumanCollection.Count()) +
          "\r\nAI Character Objects: " + std::to_string(groups.AICollection.Count()) +
          "\r\nShip Objects: " + std::to_string(groups.ShipCollection.Count()) +
          "\r\nOther (Auction etc.. ): " + std::to_string(groups.OtherCollection.Count()) +
          "\r\n\r\nREMOVED: " + std::to_string(groups.RemovedCollection.Count()));

  const std::int64_t removedBeforePruning = groups.RemovedCollection.Count();
  frmMainRef->SetLabelCaption(Label::lblCharcnt, std::to_string(removedBeforePruning));
  if (MessagesWanted())
    ShowMessage(std::to_string(removedBeforePruning) + " Objects removed.  Removing ships next...",
                MessageIcon::None);

  groups.ShipCollection = PruneShips(groups, groups.RemovedCollection);
  frmMainRef->SetLabelCaption(
      Label::lblShipCnt, std::to_string(groups.RemovedCollection.Count() - removedBeforePruning));
  if (MessagesWanted()) ShowMessage("Ship removal complete.  Saving to file...", MessageIcon::None);

  auto view = [&](const RecordImage& image) {
    return std::string_view(source_.Data() + image.offset, static_cast<std::size_t>(image.length));
  };
  OutputFile dbout{outputFolder_ / kDbOutName, {}};
  for (const RecordGroup* group :
       {&groups.CampaignCollection, &groups.HumanCollection, &groups.AICollection,
        &groups.ShipCollection, &groups.OtherCollection})
    for (const RecordImage& image : group->Images()) dbout.pieces.push_back(view(image));
  OutputFile deleted{outputFolder_ / kDeletedName, {}};
  for (const RecordImage& image : groups.RemovedCollection.Images())
    deleted.pieces.push_back(view(image));
  commit.Commit({dbout, deleted});

  ShowMessage(
      "Saved to dbout.sds.  You must now manually deduct the deleted objects from the object "
      "count, rename the file and place it in the autosave folder then start up the server.",
      MessageIcon::None);
}

}  // namespace qel
