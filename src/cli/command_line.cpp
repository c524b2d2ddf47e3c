// Parsing qeldb's command line.
#include "command_line.h"

namespace qel::cli {

std::optional<std::string> ParseCommandLine(const std::vector<std::string>& args,
                                            const std::map<std::string, OptionRules>& commands,
                                            CommandLine& result) {
  const OptionRules* rules = nullptr;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && arg == "--help") {
      result.help = true;
      continue;
    }
    if (!optionsEnded && arg == "--version") {
      result.version = true;
      continue;
    }
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      if (!rules) return "unknown option '" + arg + "'";
      if (arg.rfind("--", 0) != 0) return "unknown option '" + arg + "'";
      const std::size_t equals = arg.find('=');
      const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
      if (rules->flags.count(name)) {
        if (equals != std::string::npos) return "option '--" + name + "' takes no value";
        result.options[name] = "";
      } else if (rules->withValue.count(name)) {
        if (equals != std::string::npos) {
          result.options[name] = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
          result.options[name] = args[++i];
        } else {
          return "option '--" + name + "' needs a value";
        }
      } else {
        return "unknown option '" + arg + "' for '" + result.command + "'";
      }
      continue;
    }
    if (!rules) {
      const auto it = commands.find(arg);
      if (it == commands.end()) return "unknown command '" + arg + "'";
      result.command = arg;
      rules = &it->second;
      continue;
    }
    result.operands.push_back(arg);
  }
  return std::nullopt;
}

}  // namespace qel::cli
