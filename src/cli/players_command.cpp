// qeldb players: the full parse, then the player export.
#include <filesystem>
#include <memory>

#include "commands.h"
#include "pass_runner.h"
#include "player_export.h"
#include "qeldb.h"
#include "utf8_path.h"

namespace qel::cli {

int Players(const CommandLine& line, std::ostream& err) {
  if (line.operands.size() != 1) return UsageError(err, "players needs exactly one FILE");
  const auto outOption = line.options.find("out");
  if (outOption == line.options.end() || outOption->second.empty())
    return UsageError(err, "players needs --out PATH");
  const std::string& input = line.operands.front();
  const std::filesystem::path path = PathOf(outOption->second);
  PassRunner runner(err);
  OutputFileSystem fs;
  // A path that cannot take the export is refused before the parse, not after it.
  std::unique_ptr<OutputCommit> commit;
  if (const int code = runner.Guard(
          input, [&] { commit = PreparePlayerExport(fs, path, input, runner.OutputOptions()); }))
    return code;
  if (const int code = runner.Run(input, "Full")) return code;
  return runner.Guard(
      input, [&] { WritePlayerExport(*commit, runner.Parser().GetPlayerCollection(), path); });
}

}  // namespace qel::cli
