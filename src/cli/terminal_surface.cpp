// The main-window surface on a terminal.
#include "terminal_surface.h"

#include "parse_failure.h"
#include "progress_text.h"

namespace qel::cli {

namespace {
// Keeps pane texts and label captions in memory and writes messages, warnings and progress to one
// stream. Progress occupies a single line that is rewritten in place at most once per interval.
// ShowMessage and Warning call EndProgress first, so their text starts on a cleared line. Notice
// goes through Warning and so follows the same path. The stream is held by reference and must
// outlive the surface, whose destructor may still write to it.
constexpr auto kProgressInterval = std::chrono::milliseconds(100);
// Return to column one, then erase to the end of the line, so that a shorter text leaves no tail
// of a longer one.
constexpr const char* kClearLine = "\r\x1b[K";
}  // namespace

TerminalSurface::TerminalSurface(std::ostream& messages, int messageCheckValue, bool showProgress)
    : messages_(messages), messageCheckValue_(messageCheckValue), showProgress_(showProgress) {
  panes_.fill(std::string(kInitialPaneText));
  captions_.fill(std::string(kInitialCaption));
}

TerminalSurface::~TerminalSurface() { EndProgress(); }

bool TerminalSurface::ProgressDue() const {
  // With no line showing, the next one is due at once; the interval only spaces out rewrites.
  return !progressShown_ || std::chrono::steady_clock::now() - lastProgress_ >= kProgressInterval;
}

void TerminalSurface::ShowProgress(const std::string& text) {
  lastProgress_ = std::chrono::steady_clock::now();
  progressShown_ = true;
  messages_ << kClearLine << text << std::flush;
}

void TerminalSurface::EndProgress() {
  if (!progressShown_) return;
  progressShown_ = false;
  messages_ << kClearLine << std::flush;
}

void TerminalSurface::SetPaneText(Pane pane, std::string text) {
  panes_[static_cast<std::size_t>(pane)] = std::move(text);
}

const std::string& TerminalSurface::PaneText(Pane pane) const {
  return panes_[static_cast<std::size_t>(pane)];
}

void TerminalSurface::SetLabelCaption(Label label, std::string_view caption) {
  std::string& stored = captions_[static_cast<std::size_t>(label)];
  stored.assign(caption);
}

void TerminalSurface::Progress(std::string_view phase, std::int64_t done, std::int64_t total) {
  if (!showProgress_) return;
  const auto now = std::chrono::steady_clock::now();
  // Done before the check for being due, so a phase that begins between two writes still gets its
  // true start time.
  if (phase != phase_) {
    phase_ = phase;
    phaseStart_ = now;
  }
  // The line is written now and then; what it would say is built only then. Pruning counts
  // ships, not bytes.
  if (!ProgressDue()) return;
  if (phase == "Pruning")
    ShowProgress("Ships: " + std::to_string(done) + " of " + std::to_string(total));
  else
    ShowProgress(ProgressText(phase, done, total, now - phaseStart_));
}

void TerminalSurface::RepaintLabel(Label) {}

const std::string& TerminalSurface::Caption(Label label) const {
  return captions_[static_cast<std::size_t>(label)];
}

void TerminalSurface::ShowMessage(std::string_view text, MessageIcon, std::string_view) {
  EndProgress();
  messages_ << text << '\n' << std::flush;
}

void TerminalSurface::Warning(std::string_view line) {
  EndProgress();
  messages_ << line << '\n' << std::flush;
}

}  // namespace qel::cli

namespace qel::cli {

void TerminalSurface::Notice(const std::string& path, const std::string& reason) {
  Warning(ParseFailure::Compose(path, std::nullopt, "warning: " + reason));
}

}  // namespace qel::cli
