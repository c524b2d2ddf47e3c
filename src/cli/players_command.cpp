// qeldb players: the full parse, then the player export, into a file (tab-separated or a
// workbook) or onto standard output.
#include <filesystem>
#include <memory>

#include "commands.h"
#include "missing_folder.h"
#include "pass_runner.h"
#include "player_export.h"
#include "qeldb.h"
#include "standard_input.h"
#include "utf8_path.h"

namespace qel::cli {

namespace {

// The export's bytes onto a stream, as they are produced.
class StreamSink : public OutputSink {
 public:
  explicit StreamSink(std::ostream& out) : out_(out) {}
  void Append(std::size_t, std::size_t, std::string_view bytes) override {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::ostream& out_;
};

}  // namespace

int Players(const CommandLine& line, const CommandIo& io) {
  std::ostream& err = io.err;
  if (line.operands.size() != 1) return UsageError(err, "players needs exactly one FILE");
  const auto outOption = line.options.find("out");
  if (outOption == line.options.end() || outOption->second.empty())
    return UsageError(err, "players needs --out PATH");
  ExportFormat format = ExportFormatOf(PathOf(outOption->second));
  if (const auto formatOption = line.options.find("format"); formatOption != line.options.end()) {
    if (formatOption->second == "xlsx")
      format = ExportFormat::kWorkbook;
    else if (formatOption->second == "tsv")
      format = ExportFormat::kTabSeparated;
    else
      return UsageError(err, "--format takes tsv or xlsx, not '" + formatOption->second + "'");
  }
  if (format == ExportFormat::kWorkbook && IsStandardStream(outOption->second))
    return UsageError(err, "a workbook cannot go to standard output: give --out a file");
  const std::string& operand = line.operands.front();
  // Nothing to compare a target with when the input is a pipe.
  const std::string input = IsStandardStream(operand) ? std::string() : operand;
  PassRunner runner(err);
  // The export is all this writes: the Player Info pane, which nobody reads here, is not built.
  runner.Surface().LeaveUnread(Pane::txtPlayerInfo);
  if (IsStandardStream(outOption->second)) {
    if (const int code = runner.RunFull(operand, io.in)) return code;
    StreamSink sink(io.out);
    ProducePlayerExport(*runner.Parser().GetPlayerCollection(), sink);
    io.out.flush();
    return kExitOk;
  }
  const std::filesystem::path path = PathOf(outOption->second);
  OutputFileSystem fs;
  // A path that cannot take the export is refused before the parse, not after it.
  std::unique_ptr<OutputCommit> commit;
  const std::string inputName = PassRunner::InputName(operand);
  if (const int code = runner.Guard(inputName, [&] {
        CommitOptions options = runner.OutputOptions();
        options.inputName = inputName;
        AdvisingOnAMissingFolder(
            [&] { commit = PreparePlayerExport(fs, path, input, std::move(options)); });
      }))
    return code;
  if (const int code = runner.RunFull(operand, io.in)) return code;
  return runner.Guard(inputName, [&] {
    WritePlayerExport(*commit, runner.Parser().GetPlayerCollection(), path, format);
  });
}

}  // namespace qel::cli
