// The player export: the roster of a full parse as a tab-delimited file.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "output_files.h"
#include "player_collection.h"

namespace qel {

// The file's bytes: a header line, then one line per roster entry in roster order; fields
// separated by one tab, every line ended by CR LF, texts as the database holds them.
std::string PlayerExportText(const PlayerCollection& roster);

// Writes the export whole or not at all. No roster (no full parse yet) and a path that is the
// input database itself are refused before anything is written. Throws ParseFailure.
void WritePlayerExport(OutputFileSystem& fs, const std::shared_ptr<PlayerCollection>& roster,
                       const std::filesystem::path& path, const std::string& inputPath);

}  // namespace qel
