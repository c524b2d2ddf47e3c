// Parsing a command line.
#include "command_line.h"

#include "app_revision.h"
#include "app_version.h"

namespace qel::cli {

namespace {

// Both public functions run through here: ParseCommandLine passes commands and leaves rules null,
// ParseOptions does the reverse. While rules is null, only help, version and "--" are taken ahead
// of the command. The result is filled as the arguments are read, so after an error it still holds
// what came before it.
std::optional<std::string> Parse(const std::vector<std::string>& args,
                                 const CommandLookup* commands, const OptionRules* rules,
                                 CommandLine& result) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      result.help = true;
      continue;
    }
    if (!optionsEnded && (arg == "--version" || arg == "-V")) {
      result.version = true;
      continue;
    }
    // The size test lets "-" alone fall through to the operands.
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      if (!rules) return "unknown option '" + arg + "'";
      if (arg.rfind("--", 0) != 0) return "unknown option '" + arg + "'";
      const std::size_t equals = arg.find('=');
      // For "--out=x" equals is 5, so three characters from index 2 give "out"; without "=" the
      // npos count takes the rest.
      const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
      if (rules->flags.count(name)) {
        if (equals != std::string::npos) return "option '--" + name + "' takes no value";
        result.options[name] = "";
      } else if (rules->withValue.count(name)) {
        if (equals != std::string::npos) {
          result.options[name] = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
          // The next argument is the value whatever it looks like: "--out --json" sets out to
          // "--json". Advancing i keeps it from being read again as an option.
          result.options[name] = args[++i];
        } else {
          return "option '--" + name + "' needs a value";
        }
      } else if (result.command.empty()) {
        return "unknown option '" + arg + "'";
      } else {
        return "unknown option '" + arg + "' for '" + result.command + "'";
      }
      continue;
    }
    // This runs once at most, since rules is set from then on and later operands go to the list.
    // It is reached after "--" too, so "-- report" still looks up "report" as the command.
    if (!rules && commands) {
      rules = (*commands)(arg);
      if (!rules) return "unknown command '" + arg + "'";
      result.command = arg;
      continue;
    }
    result.operands.push_back(arg);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ParseCommandLine(const std::vector<std::string>& args,
                                            const CommandLookup& commands, CommandLine& result) {
  return Parse(args, &commands, nullptr, result);
}

std::optional<std::string> ParseOptions(const std::vector<std::string>& args,
                                        const OptionRules& rules, CommandLine& result) {
  return Parse(args, nullptr, &rules, result);
}

std::string VersionLine(std::string_view program) {
  std::string line = std::string(program) + " " + kVersionText;
  if (*kRevision) line += std::string(" (git ") + kRevision + ")";
  return line;
}

}  // namespace qel::cli
