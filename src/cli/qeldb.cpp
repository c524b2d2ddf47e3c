// qeldb: the command line, the help text and the dispatch to the commands.
#include "qeldb.h"

#include <map>
#include <new>
#include <string_view>

#include "app_version.h"
#include "command_line.h"
#include "commands.h"

namespace qel::cli {

namespace {

constexpr std::string_view kUsage =
    "Usage: qeldb COMMAND FILE [OPTIONS]\n"
    "Reads a campaign database (.sds) without changing it.\n"
    "\n"
    "Commands:\n"
    "  report FILE [--pane campaign|map|statistics|players] [--json]\n"
    "      Full parse. With --pane, writes exactly that pane's text (CR LF inside,\n"
    "      nothing added at the end); without it, the four panes for reading, then\n"
    "      how many AI characters hold each retention value and how many of them\n"
    "      the filter pass drops (retention under 14).\n"
    "  filter FILE [--out DIR] [--quiet] [--pane statistics] [--json]\n"
    "      Filter pass: writes DIR/dbout.sds, DIR/deleted_objects.sds and the\n"
    "      manifest DIR/deleted_objects.tsv (DIR: the current folder). --quiet drops\n"
    "      the three progress messages. Prints the statistics and the window's\n"
    "      counters; with --pane statistics, exactly the statistics text.\n"
    "  filter FILE --dry-run [--out DIR] [--list] [--json]\n"
    "      Decides the filter pass and writes, creates and repairs nothing: prints\n"
    "      the records and bytes dropped per reason, kept and dropped, and the\n"
    "      number to deduct from the object count. --list adds one line per dropped\n"
    "      record (input offset, size, class, reason, who; tab-separated, UTF-8).\n"
    "      Warns when DIR holds an interrupted commit.\n"
    "  players FILE --out PATH\n"
    "      Full parse, then the player export (tab-delimited, CR LF) written to PATH,\n"
    "      whole or not at all.\n"
    "\n"
    "Options:\n"
    "  --json       one JSON document on standard output in place of the text\n"
    "               (not with --pane); texts of the file in UTF-8\n"
    "  --help       this text\n"
    "  --version    the program's version\n"
    "\n"
    "Exit codes: 0 the pass completed, 1 it did not, 2 usage error, 128+N the pass\n"
    "was interrupted by signal N (nothing was written).\n";

}  // namespace

int UsageError(std::ostream& err, const std::string& problem) {
  err << "qeldb: " << problem << "\nTry 'qeldb --help'.\n";
  return kExitUsage;
}

int RunQeldb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             bool progressOnTerminal) {
  const std::map<std::string, OptionRules> commands = {
      {"report", OptionRules{{"pane"}, {"json"}}},
      {"filter", OptionRules{{"pane", "out"}, {"quiet", "dry-run", "list", "json"}}},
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
