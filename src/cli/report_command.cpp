// qeldb report: the full parse, printed as the window's panes or as a JSON document.
#include <string_view>

#include "commands.h"
#include "json_documents.h"
#include "pass_runner.h"
#include "plain_text.h"
#include "player_info_text.h"
#include "qeldb.h"
#include "retention_text.h"

namespace qel::cli {

namespace {

struct PaneName {
  std::string_view option;
  std::string_view tab;
  Pane pane;
};
// In the order of the window's tabs.
constexpr PaneName kReportPanes[] = {
    {"campaign", "Campaign Info", Pane::txtCampaignInfo},
    {"players", "Player Info", Pane::txtPlayerInfo},
    {"map", "Map Info", Pane::txtMapInfo},
    {"statistics", "Statistics", Pane::txtStatistics},
};

}  // namespace

int Report(const CommandLine& line, const CommandIo& io) {
  std::ostream& out = io.out;
  std::ostream& err = io.err;
  if (line.operands.size() != 1) return UsageError(err, "report needs exactly one FILE");
  const bool json = line.options.count("json") > 0;
  const PaneName* only = nullptr;
  if (const auto it = line.options.find("pane"); it != line.options.end()) {
    for (const PaneName& name : kReportPanes)
      if (name.option == it->second) only = &name;
    if (!only)
      return UsageError(
          err, "--pane takes campaign, map, statistics or players, not '" + it->second + "'");
    if (json) return UsageError(err, "--json and --pane exclude each other");
  }
  PassRunner runner(err);
  // The players' pane is printed straight from the roster, never held whole; a report of one
  // other pane needs the roster only for what an overflowing account merge changes.
  for (const PaneName& name : kReportPanes)
    if (name.pane == Pane::txtPlayerInfo || (only && name.pane != only->pane))
      runner.Surface().LeaveUnread(name.pane);
  if (only) runner.Parser().KeepRosterTexts(only->pane == Pane::txtPlayerInfo);
  if (const int code = runner.RunFull(line.operands.front(), io.in)) return code;
  const TerminalSurface& surface = runner.Surface();
  const PlayerCollection& roster = *runner.Parser().GetPlayerCollection();
  if (json) {
    WriteReportJson(out, runner.Parser());
  } else if (only && only->pane == Pane::txtPlayerInfo) {
    PlayerInfoInPieces(roster, [&](std::string_view piece) {
      out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    });
  } else if (only) {
    out << surface.PaneText(only->pane);
  } else {
    // Text of the file in UTF-8, every line ended by LF; written piece by piece: the pass is
    // over, and printing its result must not need memory of the text's size.
    for (const PaneName& name : kReportPanes) {
      out << "== " << name.tab << " ==\n";
      {
        PlainTextWriter plain(out);
        if (name.pane == Pane::txtPlayerInfo)
          PlayerInfoInPieces(roster, [&](std::string_view piece) { plain.Write(piece); });
        else
          plain.Write(surface.PaneText(name.pane));
      }
      out << "\n\n";
    }
    out << "== AI Character Retention ==\n";
    WriteRetention(out, runner.Parser().AIRetentionCounts());
  }
  out.flush();
  return kExitOk;
}

}  // namespace qel::cli
