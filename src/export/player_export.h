// The player export: the roster of a full parse as a tab-delimited file, or as a workbook.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "output_commit.h"
#include "player_collection.h"

namespace qel {

enum class ExportFormat { kTabSeparated, kWorkbook };
// A name ending in ".xlsx", in any letter case, is a workbook; any other the tab-separated file.
ExportFormat ExportFormatOf(const std::filesystem::path& path);

// The file's bytes: a header line, then one line per roster entry in roster order; fields
// separated by one tab, every line ended by CR LF, texts as the database holds them.
std::string PlayerExportText(const PlayerCollection& roster);
// The same bytes as they are written: their length, and the bytes sent to file 0, region 0 of
// the sink in pieces.
std::int64_t PlayerExportLength(const PlayerCollection& roster);
void ProducePlayerExport(const PlayerCollection& roster, OutputSink& sink);

// Locks and checks the export's folder and path before the parse, so that a path that cannot be
// written is refused at once. Throws OutputFailure.
std::unique_ptr<OutputCommit> PreparePlayerExport(OutputFileSystem& fs,
                                                  const std::filesystem::path& path,
                                                  const std::string& inputPath,
                                                  CommitOptions options = {});

// Writes the export whole or not at all through a prepared commit. No roster (no full parse yet)
// is refused before anything is written. Throws ParseFailure for the missing roster,
// OutputFailure for the writing.
void WritePlayerExport(OutputCommit& commit, const std::shared_ptr<PlayerCollection>& roster,
                       const std::filesystem::path& path,
                       ExportFormat format = ExportFormat::kTabSeparated);

// Both at once; a path that is the input database itself is refused.
void WritePlayerExport(OutputFileSystem& fs, const std::shared_ptr<PlayerCollection>& roster,
                       const std::filesystem::path& path, const std::string& inputPath,
                       CommitOptions options = {},
                       ExportFormat format = ExportFormat::kTabSeparated);

}  // namespace qel
