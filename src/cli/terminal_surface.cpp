// The main-window surface on a terminal.
#include "terminal_surface.h"

namespace qel::cli {

TerminalSurface::TerminalSurface(std::ostream& messages, int messageCheckValue)
    : messages_(messages), messageCheckValue_(messageCheckValue) {
  panes_.fill("Text1");
  captions_.fill("N/A");
}

void TerminalSurface::SetPaneText(Pane pane, std::string text) {
  panes_[static_cast<std::size_t>(pane)] = std::move(text);
}

const std::string& TerminalSurface::PaneText(Pane pane) const {
  return panes_[static_cast<std::size_t>(pane)];
}

void TerminalSurface::SetLabelCaption(Label label, std::string caption) {
  captions_[static_cast<std::size_t>(label)] = std::move(caption);
}

void TerminalSurface::RepaintLabel(Label) {}

const std::string& TerminalSurface::Caption(Label label) const {
  return captions_[static_cast<std::size_t>(label)];
}

void TerminalSurface::ShowMessage(std::string_view text, MessageIcon, std::string_view) {
  messages_ << text << '\n' << std::flush;
}

void TerminalSurface::Warning(std::string_view line) { messages_ << line << '\n' << std::flush; }

}  // namespace qel::cli
