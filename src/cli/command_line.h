// Parsing qeldb's command line: a command, its operands and its options.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qel::cli {

struct CommandLine {
  std::string command;
  std::vector<std::string> operands;
  std::map<std::string, std::string> options;  // name without dashes -> value ("" for a flag)
  bool help = false;
  bool version = false;
};

struct OptionRules {
  std::set<std::string> withValue;  // e.g. "pane", "out"
  std::set<std::string> flags;      // e.g. "quiet"
};

// Options may stand anywhere after the command, as "--name value" or "--name=value"; "--" ends
// the options. Returns the problem as text on a usage error.
std::optional<std::string> ParseCommandLine(const std::vector<std::string>& args,
                                            const std::map<std::string, OptionRules>& commands,
                                            CommandLine& result);

}  // namespace qel::cli
