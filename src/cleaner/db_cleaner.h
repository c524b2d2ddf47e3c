// CDBCleaner: the parser with the filter pass, which cleans a campaign database.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "db_parser.h"
#include "filter_plan.h"
#include "filter_preview.h"
#include "output_commit.h"
#include "output_names.h"
#include "record_image.h"

namespace qel {

class CDBCleaner : public CDBParser {
 public:
  // Output files go through fileSystem, and the commit names its files by processes and waits
  // with its clock (the real ones when null).
  explicit CDBCleaner(IMainWindowSurface* messageSurface = nullptr,
                      std::shared_ptr<OutputFileSystem> fileSystem = nullptr,
                      std::shared_ptr<ProcessClock> processes = nullptr);

  // Folder that receives "dbout.sds" and "deleted_objects.sds"; the current one by default.
  void SetOutputFolder(std::filesystem::path folder) { outputFolder_ = std::move(folder); }
  const std::filesystem::path& OutputFolder() const { return outputFolder_; }
  // How long a pass waits for another that writes into the same folder.
  void SetLockWait(int milliseconds) { lockWaitMs_ = milliseconds; }
  // A dry run decides the plan and its preview, and writes, creates and shows nothing: the
  // output folder is only looked at, and an interrupted commit there only noted.
  void SetDryRun(bool dryRun) { dryRun_ = dryRun; }
  // The next pass goes on only when the input is still the file as it was then (a pass run
  // from a preview must write what the preview showed); it applies to that pass alone.
  void RequireInputAsOpened(std::optional<FileStatus> status) { requiredInput_ = status; }

  // Whether the written outputs are read back and checked before they replace the old ones (off
  // only to measure what the check costs).
  void SetVerifyOutputs(bool verify) { verifyOutputs_ = verify; }
  // Whether the preview keeps each dropped record in words; otherwise it holds the totals (and
  // the manifest of a pass that writes lists them). Unless told, a dry run does (the window's
  // preview shows them), a pass that writes does not.
  void SetListDropped(bool list) { listDropped_ = list; }

  // The plan of the last filter pass, and what it drops in words.
  const FilterPlan& Plan() const { return plan_; }
  const FilterPreview& Preview() const { return preview_; }
  // What the last dry run found in the output folder: a pending commit, a lock held, whether
  // only a write can tell that the folder can be written.
  const CommitOutlook& Outlook() const { return outlook_; }

 protected:
  // Classifies every record, prunes the ships and writes both files together.
  void FilterDatabase() override;
  // Classifies every record and prunes the ships, telling the window as it goes: the plan the
  // outputs are written from.
  FilterPlan DecidePlan();
  // Writes dbout.sds, deleted_objects.sds and the manifest from the plan, reading the input once
  // more, in order, and sending each record straight to its place.
  void WriteOutputs(OutputCommit& commit, const FilterPlan& plan);
  // Decodes the campaign header and adds its entry, the plan's first.
  void AddHeaderToPlan(FilterPlan& plan);
  // Stops the pass when the record classified from start reaches past the end of the file.
  void RequireInsideFile(std::int64_t start) const;
  // Adds the entry of the record just classified, from start to dCursor, to the plan.
  void AddToPlan(FilterPlan& plan, std::int64_t start);
  // The dry run.
  void PreviewPass();
  // dbout.sds, deleted_objects.sds and the manifest, in the output folder.
  std::vector<std::filesystem::path> OutputNames() const;
  // Classifies the record at dCursor: sets lObjectKind and boRemove and leaves the cursor after
  // what the record's image holds. A frame that cannot be classified stops the pass.
  void FilterNextObject();
  // Keeps each ship whose owner id is the id of a kept character (a human, an AI, or a
  // character that could not be decoded); marks the others dropped, in ship order.
  void PruneShips(FilterPlan& plan);
  // The owner id of a ship image (boShip) or the character id of a character image.
  std::uint32_t GetObjectId(const RecordImage& image, bool boShip) const;
  // Stops the pass when the image is too short to hold its id.
  void RequireIdInside(const RecordImage& image, bool boShip) const;
  static bool HoldsId(const RecordImage& image, bool boShip);

  bool MessagesWanted() const;

  std::shared_ptr<OutputFileSystem> fileSystem_;
  std::shared_ptr<ProcessClock> processes_;
  std::filesystem::path outputFolder_ = ".";
  RecordClass lastClass_ = RecordClass::kUnknown;  // of the record classified last
  FilterPlan plan_;
  FilterPreview preview_;
  bool dryRun_ = false;
  bool verifyOutputs_ = true;
  std::optional<bool> listDropped_;
  CommitOutlook outlook_;
  std::optional<FileStatus> requiredInput_;
  int lockWaitMs_ = CommitOptions{}.lockWaitMs;
};

}  // namespace qel
