// qeldb diff: two databases compared by their records' bytes, and the proof of a filter pass.
#include <algorithm>
#include <iterator>
#include <latch>
#include <sstream>
#include <thread>
#include <vector>

#include "commands.h"
#include "diff_text.h"
#include "pass_runner.h"
#include "qeldb.h"
#include "standard_input.h"

namespace qel::cli {

namespace {

// One FILE operand: a file, or standard input held whole (so it can be walked twice).
struct Operand {
  std::string given;
  std::string bytes;  // of standard input
};

int Walk(PassRunner& runner, const Operand& operand) {
  if (IsStandardStream(operand.given))
    return runner.RunBytes(std::string(kStandardInputName), "FilterDB", operand.bytes);
  return runner.Run(operand.given, "FilterDB");
}

// Who each listed record of one file is for, from a second walk of that file.
int NameListed(PassRunner& runner, const Operand& operand, DiffFile file, const RecordDiff& diff,
               std::vector<std::string>& who) {
  const auto& listed = diff.onlyInOne;
  const auto from = std::partition_point(listed.begin(), listed.end(),
                                         [&](const DiffedRecord& d) { return d.file < file; });
  const auto to = std::partition_point(from, listed.end(),
                                       [&](const DiffedRecord& d) { return d.file <= file; });
  if (from == to) return kExitOk;
  auto next = from;
  runner.Parser().WalkNext({.header = true,
                            .keepWhatWasFramed = true,
                            .warnings = false,
                            .each =
                                [&](const WalkedRecord& record) {
                                  if (next == to || next->offset != record.offset) return;
                                  who[static_cast<std::size_t>(next - listed.begin())] =
                                      record.recordClass == RecordClass::kShip
                                          ? "owner id " + std::to_string(record.id)
                                          : std::string(record.name);
                                  ++next;
                                },
                            .atEnd = {}});
  return Walk(runner, operand);
}

}  // namespace

int Diff(const CommandLine& line, const CommandIo& io) {
  if (line.operands.size() != 2) return UsageError(io.err, "diff needs OLD and NEW");
  std::vector<Operand> operands{{line.operands[0], {}}, {line.operands[1], {}}};
  const auto deletedOption = line.options.find("deleted");
  const bool withDeleted = deletedOption != line.options.end();
  if (withDeleted) {
    if (deletedOption->second.empty()) return UsageError(io.err, "--deleted needs a file");
    operands.push_back({deletedOption->second, {}});
  }
  if (std::count_if(operands.begin(), operands.end(),
                    [](const Operand& o) { return IsStandardStream(o.given); }) > 1)
    return UsageError(io.err, "only one of OLD, NEW and DELETED may be standard input ('-')");
  const bool listed = line.options.count("list") > 0;
  for (Operand& operand : operands)
    if (IsStandardStream(operand.given))
      operand.bytes.assign(std::istreambuf_iterator<char>(io.in), std::istreambuf_iterator<char>());

  // The files are walked and their prints sorted side by side, each on a thread of its own
  // that keeps its messages until all are done; they are then given in the files' order. The
  // rosters are compared once both are read, while the prints are being sorted.
  PrintedFile files[3];
  int codes[3] = {};
  std::ostringstream errs[3];
  RosterDiff roster;
  {
    std::latch walked(static_cast<std::ptrdiff_t>(operands.size()));
    std::vector<std::jthread> walks;
    for (std::size_t i = 0; i < operands.size(); ++i)
      walks.emplace_back([&, i] {
        PassRunner own(errs[i], 1, false);
        files[i].name = PassRunner::InputName(operands[i].given);
        PrintRecordsNext(own.Parser(), i < 2, files[i]);
        codes[i] = Walk(own, operands[i]);
        walked.count_down();
        if (codes[i] == kExitOk) SortByBytes(files[i]);
      });
    walked.wait();
    if (codes[0] == kExitOk && codes[1] == kExitOk)
      roster = DiffRosters(*files[0].roster, *files[1].roster, listed);
  }
  for (std::size_t i = 0; i < operands.size(); ++i) {
    io.err << errs[i].str();
    if (codes[i] != kExitOk) return codes[i];
  }
  PassRunner runner(io.err, 1, io.progress);
  const PrintedFile* deleted = withDeleted ? &files[2] : nullptr;
  const RecordDiff records = DiffRecords(files[0], files[1], deleted, listed);
  std::vector<std::string> who(records.onlyInOne.size());
  if (listed)
    for (const DiffFile file : {DiffFile::kOld, DiffFile::kNew})
      if (const int code =
              NameListed(runner, operands[static_cast<std::size_t>(file)], file, records, who))
        return code;

  const DiffReport report{files[0], files[1], deleted, records, roster, listed, who};
  if (line.options.count("json"))
    WriteDiffJson(io.out, report);
  else
    WriteDiffText(io.out, report);
  io.out.flush();
  return withDeleted && !ProofHolds(report) ? kExitFailure : kExitOk;
}

}  // namespace qel::cli
