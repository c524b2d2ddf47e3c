// Parsing a command line: a command, its operands and its options; shared by qeldb and sdsgen.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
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

// The rules of a command by its name; null for a name that is no command.
using CommandLookup = std::function<const OptionRules*(std::string_view name)>;

// The first operand names the command. Options may stand anywhere after it, as "--name value"
// or "--name=value"; "--" ends the options; "-" alone is an operand (standard input or output);
// "-h" and "-V" are "--help" and "--version", taken anywhere. Returns the problem as text on a
// usage error.
std::optional<std::string> ParseCommandLine(const std::vector<std::string>& args,
                                            const CommandLookup& commands, CommandLine& result);

// The same for a program without commands: every option follows the one set of rules.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args,
                                        const OptionRules& rules, CommandLine& result);

// What --version prints: "PROGRAM 1.0.1", with the revision it was built from when built from a
// checkout ("PROGRAM 1.0.1 (git REVISION)").
std::string VersionLine(std::string_view program);

}  // namespace qel::cli
