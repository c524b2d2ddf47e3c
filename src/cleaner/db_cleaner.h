// CDBCleaner: the parser with the filter pass, which cleans a campaign database.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "db_parser.h"
#include "output_files.h"
#include "record_group.h"

namespace qel {

// The six groups of one filter pass.
struct FilterGroups {
  RecordGroup CampaignCollection;
  RecordGroup HumanCollection;
  RecordGroup AICollection;
  RecordGroup ShipCollection;
  RecordGroup OtherCollection;
  RecordGroup RemovedCollection;
  // Character records that could not be decoded and were kept in OtherCollection: their ids
  // still count as owners, so their ships stay.
  std::vector<RecordImage> UndecodedCharacters;
};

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

 protected:
  // Classifies every record into six groups, prunes the ships and writes both files together.
  void FilterDatabase() override;
  // Classifies the record at dCursor: sets lObjectKind and boRemove and leaves the cursor after
  // what the record's image holds. A frame that cannot be classified stops the pass.
  void FilterNextObject();
  // Keeps each ship whose owner id is the id of a kept character; moves the others to
  // RemovedCollection. Returns the kept ships in their order.
  RecordGroup PruneShips(const FilterGroups& groups, RecordGroup& RemovedCollection);
  // The owner id of a ship image (boShip) or the character id of a character image.
  std::uint32_t GetObjectId(const RecordImage& image, bool boShip) const;

  bool MessagesWanted() const;

  std::shared_ptr<OutputFileSystem> fileSystem_;
  std::filesystem::path outputFolder_ = ".";
  bool lastCharacterUndecoded_ = false;
  int lockWaitMs_ = CommitOptions{}.lockWaitMs;
};

}  // namespace qel
