// Running qeldb's passes: a cleaner reporting to the terminal surface, every failure one line.
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "output_commit.h"
#include "qeldb_cleaner.h"
#include "terminal_surface.h"

namespace qel::cli {

class PassRunner {
 public:
  explicit PassRunner(std::ostream& err, int messageCheckValue = 0, bool showProgress = false)
      : err_(err), surface_(err, messageCheckValue, showProgress), parser_(&surface_) {}

  QeldbCleaner& Parser() { return parser_; }
  const QeldbCleaner& Parser() const { return parser_; }
  TerminalSurface& Surface() { return surface_; }
  const TerminalSurface& Surface() const { return surface_; }

  // Runs one pass; kExitOk when it completed, otherwise the exit code, the reason on err.
  int Run(const std::string& file, std::string_view parseType);
  // The same for a full parse of FILE as given on the command line: "-" parses standard input
  // as it arrives.
  int RunFull(const std::string& operand, std::istream& in);
  // The same over bytes held in memory, named name in messages.
  int RunBytes(const std::string& name, std::string_view parseType, std::string_view bytes);
  // The name a FILE operand has in messages.
  static std::string InputName(const std::string& operand);

  // Runs a step of a pass about file; a failure or an interrupt is reported on err.
  int Guard(const std::string& file, const std::function<void()>& step);

  // What the pass tells of what it mended beside the outputs goes to the terminal.
  CommitOptions OutputOptions();

 private:
  std::ostream& err_;
  TerminalSurface surface_;
  QeldbCleaner parser_;
};

}  // namespace qel::cli
