// qeldb: the one table of commands, from which the parsing, the dispatch and the help are made.
#include "qeldb.h"

#include <new>
#include <sstream>
#include <string_view>

#include "command_line.h"
#include "commands.h"

namespace qel::cli {

namespace {

// One row of the command table. The rules serve the parsing, the handler runs the command, and the
// two texts go into the help.
struct CommandSpec {
  std::string_view name;
  // The first list holds the options that take a value, the second the plain switches.
  OptionRules rules;
  // What the handler returns becomes RunQeldb's result, so it must be an exit code.
  int (*handler)(const CommandLine&, const CommandIo&);
  std::string_view usage;    // after "qeldb ", one line per form
  std::string_view summary;  // the help's lines under the usage, indented
};

// The order of the rows is the order of the help. Nothing ties the rules to the usage text beside
// them, so an option added to one has to be added to the other by hand.
const CommandSpec kCommands[] = {
    {"report", OptionRules{{"pane"}, {"json"}}, Report,
     "report FILE [--pane campaign|map|statistics|players] [--json]\n",
     "Full parse. With --pane, writes exactly that pane's text (CR LF inside,\n"
     "nothing added at the end); without it, the four panes for reading (UTF-8,\n"
     "LF line ends), then how many AI characters hold each retention value and\n"
     "how many of them the filter pass drops (retention under 14). FILE may be\n"
     "-, standard input, read whole into memory.\n"},
    {"filter", OptionRules{{"pane", "out"}, {"quiet", "dry-run", "list", "json"}}, Filter,
     "filter FILE [--out DIR] [--quiet] [--pane statistics] [--json]\n"
     "filter FILE --dry-run [--out DIR] [--list] [--json]\n",
     "Filter pass: writes DIR/dbout.sds, DIR/deleted_objects.sds and the\n"
     "manifest DIR/deleted_objects.tsv (DIR: the current folder). --quiet drops\n"
     "the three progress messages. Prints the statistics and the window's\n"
     "counters; with --pane statistics, exactly the statistics text.\n"
     "With --dry-run, decides the filter pass and writes, creates and repairs\n"
     "nothing: prints the records and bytes dropped per reason, kept and dropped,\n"
     "and the number to deduct from the object count. --list adds one line per\n"
     "dropped record (input offset, size, class, reason, who; tab-separated,\n"
     "UTF-8). Warns when DIR holds an interrupted commit. FILE must be a file\n"
     "(the pass reads it twice), never -.\n"},
    {"players", OptionRules{{"out", "format"}, {}}, Players,
     "players FILE --out PATH [--format tsv|xlsx]\n",
     "Full parse, then the player export written to PATH, whole or not at all:\n"
     "tab-delimited text with CR LF (tsv), or a workbook with one sheet \"Players\"\n"
     "(xlsx). The format follows --format, else PATH's extension (.xlsx: a\n"
     "workbook). PATH - writes the tab-delimited text to standard output. FILE may\n"
     "be -.\n"},
};

// Matches the whole name exactly, with no abbreviations. The pointer leads into the static table,
// so it stays valid for the whole run; an unknown or empty name gives null.
const CommandSpec* FindCommand(std::string_view name) {
  for (const CommandSpec& command : kCommands)
    if (command.name == name) return &command;
  return nullptr;
}

// Each line of text after the indent.
void Indented(std::ostream& out, std::string_view text, std::string_view indent) {
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = text.find('\n', from);
    // The line end is kept with its line, so the text's own breaks are reused; a last line without
    // one runs to the end of the text. Since to is always past from, the loop ends.
    const std::size_t to = end == std::string_view::npos ? text.size() : end + 1;
    out << indent << text.substr(from, to - from);
    from = to;
  }
}

// The commands' part is built from kCommands, so a new row shows up here by itself; the general
// options and exit codes are fixed text to be kept in step by hand.
std::string HelpText() {
  std::ostringstream help;
  help << "Usage: qeldb COMMAND FILE [OPTIONS]\n"
          "Reads a campaign database (.sds) without changing it.\n"
          "\n"
          "Commands:\n";
  for (const CommandSpec& command : kCommands) {
    Indented(help, command.usage, "  ");
    Indented(help, command.summary, "      ");
  }
  help << "\n"
          "Options:\n"
          "  --json         one JSON document on standard output in place of the text\n"
          "                 (not with --pane); texts of the file in UTF-8\n"
          "  -h, --help     this text\n"
          "  -V, --version  the program's version\n"
          "\n"
          "Exit codes: 0 the pass completed, 1 it did not, 2 usage error, 128+N the pass\n"
          "was interrupted by signal N (nothing was written).\n";
  return help.str();
}

}  // namespace

// Returns the usage exit code, so that a caller can report the problem and leave in a single
// return statement.
int UsageError(std::ostream& err, const std::string& problem) {
  err << "qeldb: " << problem << "\nTry 'qeldb --help'.\n";
  return kExitUsage;
}

// Parses the arguments first, then answers help or version, and only then runs a command. Usage
// errors, from here or from a handler, go to err and leave out untouched.
int RunQeldb(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err, bool progressOnTerminal) {
  CommandLine line;
  // The parser sees the table only through this function: it gets a command's option rules, or
  // null for a name the table does not have.
  const CommandLookup lookup = [](std::string_view name) -> const OptionRules* {
    const CommandSpec* command = FindCommand(name);
    return command ? &command->rules : nullptr;
  };
  if (const auto problem = ParseCommandLine(args, lookup, line)) return UsageError(err, *problem);
  // Help and version are answered before the check for a missing command, so "qeldb --help" works
  // with no command or FILE.
  if (line.help) {
    out << HelpText();
    return kExitOk;
  }
  if (line.version) {
    out << VersionLine("qeldb") << '\n';
    return kExitOk;
  }
  if (line.command.empty()) return UsageError(err, "no command given");
  // The result is used without a null test, which relies on ParseCommandLine having refused any
  // name the lookup answered with null.
  const CommandSpec* command = FindCommand(line.command);
  try {
    return command->handler(line, CommandIo{in, out, err, progressOnTerminal});
  } catch (const std::bad_alloc&) {
    // Past the pass (printing its result): nothing was left half written.
    err << "qeldb: out of memory\n";
    return kExitFailure;
  }
}

// The empty stream is at its end from the first read, so a FILE of "-" is parsed as empty input
// instead of waiting on the process's real standard input.
int RunQeldb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             bool progressOnTerminal) {
  std::istringstream nothing;
  return RunQeldb(args, nothing, out, err, progressOnTerminal);
}

}  // namespace qel::cli
