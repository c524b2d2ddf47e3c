// The player export file.
#include "player_export.h"

#include "parse_failure.h"

namespace qel {

namespace {
constexpr const char* kHeaderLine =
    "account_name\tcur_prestige\tglicko\tip\tlife_prestige\tnum_accounts\tplayer_name\trace\t"
    "ship1_name\tship1_type\tship2_name\tship2_type\tship3_name\tship3_type\tship_cnt\r\n";
}  // namespace

std::string PlayerExportText(const PlayerCollection& roster) {
  std::string text = kHeaderLine;
  for (std::int64_t i = 1; i <= roster.Count(); ++i) {
    const CCharacter& p = *roster.Item(i);
    const std::string fields[] = {
        p.AccountName(),
        std::to_string(p.CurPrestige()),
        std::to_string(p.Glicko()),
        p.IP(),
        std::to_string(p.LifePrestige()),
        std::to_string(p.NumAccounts()),
        p.PlayerName(),
        p.Race(),
        p.Ship1Name(),
        p.Ship1Type(),
        p.Ship2Name(),
        p.Ship2Type(),
        p.Ship3Name(),
        p.Ship3Type(),
        std::to_string(p.ShipCnt()),
    };
    for (std::size_t f = 0; f < std::size(fields); ++f) {
      if (f) text += '\t';
      text += fields[f];
    }
    text += "\r\n";
  }
  return text;
}

namespace {
void RequireRoster(const std::shared_ptr<PlayerCollection>& roster,
                   const std::filesystem::path& path) {
  if (!roster)
    throw ParseFailure(path.string(), std::nullopt,
                       "No players to export: run a full parse first.");
}
}  // namespace

std::unique_ptr<OutputCommit> PreparePlayerExport(OutputFileSystem& fs,
                                                  const std::filesystem::path& path,
                                                  const std::string& inputPath,
                                                  CommitOptions options) {
  return std::make_unique<OutputCommit>(fs, FolderOf(path), std::vector{path}, inputPath,
                                        std::move(options));
}

void WritePlayerExport(OutputCommit& commit, const std::shared_ptr<PlayerCollection>& roster,
                       const std::filesystem::path& path) {
  RequireRoster(roster, path);
  const std::string text = PlayerExportText(*roster);
  commit.Commit({OutputFile{path, {text}}});
}

void WritePlayerExport(OutputFileSystem& fs, const std::shared_ptr<PlayerCollection>& roster,
                       const std::filesystem::path& path, const std::string& inputPath,
                       CommitOptions options) {
  // Checked before the commit is prepared, so a null roster fails before the file system is used.
  // The overload called below checks again because it can also be called by itself.
  RequireRoster(roster, path);
  const auto commit = PreparePlayerExport(fs, path, inputPath, std::move(options));
  WritePlayerExport(*commit, roster, path);
}

}  // namespace qel
