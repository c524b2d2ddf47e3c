// What the passes themselves report for a file, through a recording surface: the window must
// show exactly this.
#pragma once

#include <filesystem>
#include <string>

#include "db_cleaner.h"
#include "player_export.h"
#include "player_workbook.h"
#include "recording_surface.h"

namespace qel::test {

struct OracleRun {
  RecordingSurface surface;
  std::string exportText;     // the player export of the pass's roster
  std::string workbookBytes;  // the same as a workbook
};

// Runs the pass ("Full" or "FilterDB") on the file, writing any outputs into outputFolder.
inline OracleRun RunOracle(const std::filesystem::path& file, const char* parseType,
                           const std::filesystem::path& outputFolder) {
  OracleRun run;
  CDBCleaner parser(&run.surface);
  parser.SetOutputFolder(outputFolder);
  parser.Init(&run.surface, &run.surface, file.string());
  parser.ParseFile(parseType);
  run.exportText = PlayerExportText(*parser.GetPlayerCollection());
  run.workbookBytes = PlayerWorkbookBytes(*parser.GetPlayerCollection(), "oracle.xlsx");
  return run;
}

}  // namespace qel::test
