// CDBCleaner: the parser with the filter pass, which cleans a campaign database.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "db_parser.h"
#include "filter_plan.h"
#include "output_files.h"
#include "record_group.h"

namespace qel {

inline constexpr const char* kDbOutName = "dbout.sds";
inline constexpr const char* kDeletedName = "deleted_objects.sds";

class CDBCleaner : public CDBParser {
 public:
  // Output files go through fileSystem (the real one when null).
  explicit CDBCleaner(IMainWindowSurface* messageSurface = nullptr,
                      std::shared_ptr<OutputFileSystem> fileSystem = nullptr);

  // Folder that receives "dbout.sds" and "deleted_objects.sds"; the current one by default.
  void SetOutputFolder(std::filesystem::path folder) { outputFolder_ = std::move(folder); }
  const std::filesystem::path& OutputFolder() const { return outputFolder_; }
  // How long a pass waits for another that writes into the same folder.
  void SetLockWait(int milliseconds) { lockWaitMs_ = milliseconds; }
  // The plan of the last filter pass.
  const FilterPlan& Plan() const { return plan_; }

 protected:
  // Classifies every record, prunes the ships and writes both files together.
  void FilterDatabase() override;
  // Classifies every record and prunes the ships, telling the window as it goes: the plan the
  // outputs are written from.
  FilterPlan DecidePlan();
  // Writes dbout.sds and deleted_objects.sds from the plan and the input's bytes.
  void WriteOutputs(OutputCommit& commit, const FilterPlan& plan);
  // Classifies the record at dCursor: sets lObjectKind and boRemove and leaves the cursor after
  // what the record's image holds. A frame that cannot be classified stops the pass.
  void FilterNextObject();
  // Keeps each ship whose owner id is the id of a kept character (a human, an AI, or a
  // character that could not be decoded); marks the others dropped, in ship order.
  void PruneShips(FilterPlan& plan);
  // The owner id of a ship image (boShip) or the character id of a character image.
  std::uint32_t GetObjectId(const RecordImage& image, bool boShip) const;

  bool MessagesWanted() const;

  std::shared_ptr<OutputFileSystem> fileSystem_;
  std::filesystem::path outputFolder_ = ".";
  RecordClass lastClass_ = RecordClass::kUnknown;  // of the record classified last
  FilterPlan plan_;
  int lockWaitMs_ = CommitOptions{}.lockWaitMs;
};

}  // namespace qel
