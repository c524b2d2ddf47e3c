// Running qeldb's passes.
#include "pass_runner.h"

#include "guarded_pass.h"
#include "qeldb.h"
#include "standard_input.h"

namespace qel::cli {

// An initialised cleaner parses inside Guard, which turns the way the pass ended into an exit
// code; the other branch parses outside it and returns failure.
int PassRunner::Run(const std::string& file, std::string_view parseType) {
  parser_.Init(&surface_, &surface_, file);
  if (!parser_.IsInitialized()) {
    parser_.ParseFile(parseType);  // shows the not-initialised box
    return kExitFailure;
  }
  return Guard(file, [&] { parser_.ParseFile(parseType); });
}

// A named file goes to Run. For standard input the source keeps a reference to in, so in must live
// until the parse ends.
int PassRunner::RunFull(const std::string& operand, std::istream& in) {
  if (!IsStandardStream(operand)) return Run(operand, "Full");
  const std::string name(kStandardInputName);
  parser_.Init(&surface_, &surface_, name);
  return Guard(name, [&] { parser_.ParseSource("Full", StandardInputSource(in)); });
}

int PassRunner::RunBytes(const std::string& name, std::string_view parseType,
                         std::string_view bytes) {
  parser_.Init(&surface_, &surface_, name);
  return Guard(name, [&] { parser_.ParseBytes(parseType, bytes); });
}

std::string PassRunner::InputName(const std::string& operand) {
  return IsStandardStream(operand) ? std::string(kStandardInputName) : operand;
}

// Ends the progress display before writing the message, so that the message starts clear of it.
int PassRunner::Guard(const std::string& file, const std::function<void()>& step) {
  const PassOutcome outcome = RunGuarded(file, step);
  surface_.EndProgress();
  if (outcome.kind == PassOutcome::Kind::kCompleted) return kExitOk;
  err_ << outcome.message << '\n';
  // Signal 2, for example, gives 130.
  return outcome.kind == PassOutcome::Kind::kInterrupted ? 128 + outcome.signal : kExitFailure;
}

// The notice callback captures this, so the options must not be used after the runner is gone.
CommitOptions PassRunner::OutputOptions() {
  return {.notice = [this](const std::string& path, const std::string& reason) {
    surface_.Notice(path, reason);
  }};
}

}  // namespace qel::cli
