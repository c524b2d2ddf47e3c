// qeldb filter: the filter pass, or its dry run, printed for reading or as a JSON document.
#include <cerrno>
#include <filesystem>
#include <utility>

#include "commands.h"
#include "dry_run_text.h"
#include "json_documents.h"
#include "output_failure.h"
#include "output_targets.h"
#include "parse_failure.h"
#include "pass_runner.h"
#include "plain_text.h"
#include "qeldb.h"
#include "standard_input.h"
#include "utf8_path.h"

namespace qel::cli {

namespace {

// The window's value labels, under their captions, in the order they stand on the window.
constexpr std::pair<const char*, Label> kFilterLabels[] = {
    {"Deleted Object Count:", Label::lblObjectCount}, {"Deleted Char Count:", Label::lblCharcnt},
    {"Deleted Ship Count:", Label::lblShipCnt},       {"Ship Count:", Label::lblShiptCnt},
    {"File Position in bytes:", Label::lblFilePos},
};

// Returns the first conflict found, or nullopt. --json may go with --dry-run, and --list with
// both, though the JSON document lists the dropped records anyway. An empty folder, as "--out="
// gives it, is refused here, before it can become a path.
std::optional<std::string> ProblemWith(const CommandLine& line) {
  const bool dryRun = line.options.count("dry-run") > 0;
  const auto pane = line.options.find("pane");
  if (pane != line.options.end()) {
    if (pane->second != "statistics")
      return "--pane takes only statistics for filter, not '" + pane->second + "'";
    if (line.options.count("json")) return "--json and --pane exclude each other";
    if (dryRun) return "--pane and --dry-run exclude each other";
  }
  if (line.options.count("list") && !dryRun) return "--list needs --dry-run";
  if (const auto out = line.options.find("out"); out != line.options.end() && out->second.empty())
    return "--out needs a folder";
  return std::nullopt;
}

// qeldb never makes the output folder (a mistyped --out would scatter outputs): a missing one
// is named with what to do.
void CheckGivenOutputFolder(OutputFileSystem& fs, const std::filesystem::path& folder,
                            bool dryRun) {
  try {
    if (dryRun)
      CheckOutputFolderLooks(fs, folder);
    else
      CheckOutputFolder(fs, folder);
  } catch (const OutputFailure& failure) {
    if (failure.Error() != ENOENT) throw;
    throw OutputFailure(AbsolutePath(folder), failure.Reason() + " (create the folder first)");
  }
}

}  // namespace

int Filter(const CommandLine& line, const CommandIo& io) {
  std::ostream& out = io.out;
  std::ostream& err = io.err;
  if (line.operands.size() != 1) return UsageError(err, "filter needs exactly one FILE");
  if (IsStandardStream(line.operands.front()))
    return UsageError(err,
                      "filter needs a file, not standard input ('-'): the pass reads its FILE "
                      "twice and checks that it held still");
  if (const auto problem = ProblemWith(line)) return UsageError(err, *problem);
  const auto& options = line.options;
  const bool dryRun = options.count("dry-run") > 0;
  const auto outOption = options.find("out");
  const std::filesystem::path folder = PathOf(outOption == options.end() ? "." : outOption->second);

  PassRunner runner(err, options.count("quiet") ? 1 : 0, io.progress);
  QeldbCleaner& parser = runner.Parser();
  parser.SetOutputFolder(folder);
  parser.SetDryRun(dryRun);
  // A JSON document lists every dropped record, and so does a dry run's --list; otherwise the
  // manifest alone does (a dry run prints its totals only).
  parser.SetListDropped(options.count("json") > 0 || options.count("list") > 0);
  // The folder error comes first, whatever the input.
  OutputFileSystem fs;
  if (const int code =
          runner.Guard(Utf8Of(folder), [&] { CheckGivenOutputFolder(fs, folder, dryRun); }))
    return code;
  if (const int code = runner.Run(line.operands.front(), "FilterDB")) return code;
  if (dryRun) {
    const CommitOutlook& outlook = parser.Outlook();
    const std::string shownFolder = AbsolutePath(folder);
    if (outlook.lockHeld)
      runner.Surface().Notice(shownFolder,
                              "another pass is writing into this folder now; the pass would wait "
                              "for it, and its interrupted commit, if any, is not judged");
    if (outlook.pending != Pending::kNone)
      runner.Surface().Notice(shownFolder, PendingText(outlook.pending));
    if (outlook.writableUnchecked)
      runner.Surface().Notice(shownFolder,
                              "unchecked: whether the pass can create its files here (for this "
                              "user only a write shows it)");
  }

  const TerminalSurface& surface = runner.Surface();
  if (options.count("json")) {
    WriteFilterJson(out, parser);
  } else if (dryRun) {
    WriteDryRunTotals(out, parser.Preview());
    if (options.count("list")) {
      out << '\n';
      WriteDroppedList(out, parser.Preview());
    }
  } else if (options.count("pane")) {
    out << surface.PaneText(Pane::txtStatistics);
  } else {
    PlainTextWriter(out).Write(surface.PaneText(Pane::txtStatistics));
    out << '\n';
    for (const auto& [caption, label] : kFilterLabels)
      out << caption << ' ' << surface.Caption(label) << '\n';
  }
  out.flush();
  return kExitOk;
}

}  // namespace qel::cli
