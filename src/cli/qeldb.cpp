// qeldb: the commands, their output and their exit codes.
#include "qeldb.h"

#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string_view>

#include "app_version.h"
#include "command_line.h"
#include "db_cleaner.h"
#include "guarded_pass.h"
#include "output_files.h"
#include "parse_failure.h"
#include "player_export.h"
#include "terminal_surface.h"

namespace qel::cli {

namespace {

constexpr std::string_view kUsage =
    "Usage: qeldb COMMAND FILE [OPTIONS]\n"
    "Reads a campaign database (.sds) without changing it.\n"
    "\n"
    "Commands:\n"
    "  report FILE [--pane campaign|map|statistics|players]\n"
    "      Full parse. With --pane, writes exactly that pane's text (CR LF inside,\n"
    "      nothing added at the end); without it, the four panes for reading.\n"
    "  filter FILE [--out DIR] [--quiet] [--pane statistics]\n"
    "      Filter pass: writes DIR/dbout.sds and DIR/deleted_objects.sds (DIR: the\n"
    "      current folder). --quiet drops the three progress messages. Prints the\n"
    "      statistics and the window's counters; with --pane statistics, exactly\n"
    "      the statistics text.\n"
    "  players FILE --out PATH\n"
    "      Full parse, then the player export (tab-delimited, CR LF) written to PATH,\n"
    "      whole or not at all.\n"
    "\n"
    "Options:\n"
    "  --help       this text\n"
    "  --version    the program's version\n"
    "\n"
    "Exit codes: 0 the pass completed, 1 it did not, 2 usage error, 128+N the pass\n"
    "was interrupted by signal N (nothing was written).\n";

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

int UsageError(std::ostream& err, const std::string& problem) {
  err << "qeldb: " << problem << "\nTry 'qeldb --help'.\n";
  return kExitUsage;
}

// Writes the pane text with its CR LF line ends made plain for a terminal, piece by piece: the
// pass is over, and printing its result must not need memory of the text's size.
void WriteForReading(std::ostream& out, std::string_view text) {
  std::size_t from = 0;
  for (std::size_t cr; (cr = text.find("\r\n", from)) != std::string_view::npos; from = cr + 1)
    out.write(text.data() + from, static_cast<std::streamsize>(cr - from));
  out.write(text.data() + from, static_cast<std::streamsize>(text.size() - from));
}

// A parser whose passes report to the terminal surface.
class PassRunner {
 public:
  explicit PassRunner(std::ostream& err, int messageCheckValue = 0, bool showProgress = false)
      : err_(err), surface_(err, messageCheckValue, showProgress), parser_(&surface_) {}

  CDBCleaner& Parser() { return parser_; }

  // Runs one pass; kExitOk when it completed, otherwise the exit code, the reason on err.
  int Run(const std::string& file, std::string_view parseType) {
    parser_.Init(&surface_, &surface_, file);
    if (!parser_.IsInitialized()) {
      parser_.ParseFile(parseType);  // shows the not-initialised box
      return kExitFailure;
    }
    return Guard(file, [&] { parser_.ParseFile(parseType); });
  }

  // Runs a step of a pass about file; a failure or an interrupt is reported on err.
  int Guard(const std::string& file, const std::function<void()>& step) {
    const PassOutcome outcome = RunGuarded(file, step);
    surface_.EndProgress();
    if (outcome.kind == PassOutcome::Kind::kCompleted) return kExitOk;
    err_ << outcome.message << '\n';
    return outcome.kind == PassOutcome::Kind::kInterrupted ? 128 + outcome.signal : kExitFailure;
  }

  // What the pass tells of what it mended beside the outputs goes to the terminal.
  CommitOptions OutputOptions() {
    CommitOptions options;
    options.notice = [this](const std::string& path, const std::string& reason) {
      surface_.Notice(path, reason);
    };
    return options;
  }

  const TerminalSurface& Surface() const { return surface_; }

 private:
  std::ostream& err_;
  TerminalSurface surface_;
  CDBCleaner parser_;
};

int Report(const CommandLine& line, std::ostream& out, std::ostream& err) {
  if (line.operands.size() != 1) return UsageError(err, "report needs exactly one FILE");
  const PaneName* only = nullptr;
  if (const auto it = line.options.find("pane"); it != line.options.end()) {
    for (const PaneName& name : kReportPanes)
      if (name.option == it->second) only = &name;
    if (!only)
      return UsageError(
          err, "--pane takes campaign, map, statistics or players, not '" + it->second + "'");
  }
  PassRunner runner(err);
  if (const int code = runner.Run(line.operands.front(), "Full")) return code;
  if (only) {
    out << runner.Surface().PaneText(only->pane);
  } else {
    bool first = true;
    for (const PaneName& name : kReportPanes) {
      out << (first ? "" : "\n") << "== " << name.tab << " ==\n";
      WriteForReading(out, runner.Surface().PaneText(name.pane));
      out << '\n';
      first = false;
    }
  }
  out.flush();
  return kExitOk;
}

// The window's value labels, under their captions, in the order they stand on the window.
constexpr std::pair<const char*, Label> kFilterLabels[] = {
    {"Deleted Object Count:", Label::lblObjectCount}, {"Deleted Char Count:", Label::lblCharcnt},
    {"Deleted Ship Count:", Label::lblShipCnt},       {"Ship Count:", Label::lblShiptCnt},
    {"File Position in bytes:", Label::lblFilePos},
};

int Filter(const CommandLine& line, std::ostream& out, std::ostream& err, bool progress) {
  if (line.operands.size() != 1) return UsageError(err, "filter needs exactly one FILE");
  const auto pane = line.options.find("pane");
  if (pane != line.options.end() && pane->second != "statistics")
    return UsageError(err, "--pane takes only statistics for filter, not '" + pane->second + "'");
  const auto outOption = line.options.find("out");
  const std::filesystem::path folder = outOption == line.options.end() ? "." : outOption->second;
  if (folder.empty()) return UsageError(err, "--out needs a folder");

  PassRunner runner(err, line.options.count("quiet") ? 1 : 0, progress);
  runner.Parser().SetOutputFolder(folder);
  // The folder error comes first, whatever the input.
  OutputFileSystem fs;
  if (const int code = runner.Guard(folder.string(), [&] { CheckOutputFolder(fs, folder); }))
    return code;
  if (const int code = runner.Run(line.operands.front(), "FilterDB")) return code;

  const TerminalSurface& surface = runner.Surface();
  out << surface.PaneText(Pane::txtStatistics);
  if (pane == line.options.end()) {
    out << '\n';
    for (const auto& [caption, label] : kFilterLabels)
      out << caption << ' ' << surface.Caption(label) << '\n';
  }
  out.flush();
  return kExitOk;
}

int Players(const CommandLine& line, std::ostream& err) {
  if (line.operands.size() != 1) return UsageError(err, "players needs exactly one FILE");
  const auto outOption = line.options.find("out");
  if (outOption == line.options.end() || outOption->second.empty())
    return UsageError(err, "players needs --out PATH");
  const std::string& input = line.operands.front();
  const std::filesystem::path path = outOption->second;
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

}  // namespace

int RunQeldb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             bool progressOnTerminal) {
  const std::map<std::string, OptionRules> commands = {
      {"report", OptionRules{{"pane"}, {}}},
      {"filter", OptionRules{{"pane", "out"}, {"quiet"}}},
      {"players", OptionRules{{"out"}, {}}},
  };
  CommandLine line;
  if (const auto problem = ParseCommandLine(args, commands, line)) return UsageError(err, *problem);
  if (line.help) {
    out << kUsage;
    return kExitOk;
  }
  if (line.version) {
    out << "qeldb " << kVersionText << '\n';
    return kExitOk;
  }
  if (line.command.empty()) return UsageError(err, "no command given");
  try {
    if (line.command == "filter") return Filter(line, out, err, progressOnTerminal);
    if (line.command == "players") return Players(line, err);
    return Report(line, out, err);
  } catch (const std::bad_alloc&) {
    // Past the pass (printing its result): nothing was left half written.
    err << "qeldb: out of memory\n";
    return kExitFailure;
  }
}

}  // namespace qel::cli
