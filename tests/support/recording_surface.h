// A main-window surface that records every call, for asserting what a pass told the window.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "main_window_surface.h"
#include "surface_printers.h"

namespace qel::test {

// Stands in for the main window and keeps what a pass writes to it in public members, so a test
// can compare afterwards. Panes and captions hold the latest value; the caption history, repaints,
// messages and warnings keep their order of arrival. Messages compare member by member, so whole
// lists can be matched at once. Nothing is reset between passes, so a second pass on the same
// object adds to the lists and counters of the first.
struct RecordedMessage {
  std::string text;
  std::string title;
  MessageIcon icon;
  bool operator==(const RecordedMessage&) const = default;
};

// A box as a failure shows it: its text, then its title and icon.
inline void PrintTo(const RecordedMessage& box, std::ostream* out) {
  *out << "box \"" << box.text << "\" titled \"" << box.title << "\" with ";
  PrintTo(box.icon, out);
}

// Starts as a freshly opened window: every pane "Text1", every label "N/A".
class RecordingSurface : public IMainWindowSurface {
 public:
  RecordingSurface() {
    panes.fill(std::string(kInitialPaneText));
    captions.fill(std::string(kInitialCaption));
  }

  void SetPaneText(Pane pane, std::string text) override {
    panes[static_cast<std::size_t>(pane)] = std::move(text);
    ++paneWrites;
  }
  const std::string& PaneText(Pane pane) const override {
    return panes[static_cast<std::size_t>(pane)];
  }
  // Goes to the history as well as to its slot, so a test can still see a caption that a later
  // write replaced.
  void SetLabelCaption(Label label, std::string_view caption) override {
    captionHistory.push_back({label, std::string(caption)});
    captions[static_cast<std::size_t>(label)] = caption;
  }
  void RepaintLabel(Label label) override { repaints.push_back(label); }
  // Hands back what the test put in messageCheckValue. ShowMessage records whatever this is, so
  // holding back messages is up to the caller.
  int MessageCheckValue() const override { return messageCheckValue; }
  void YieldToWindow() override { ++yields; }
  void ShowMessage(std::string_view text, MessageIcon icon, std::string_view title) override {
    messages.push_back({std::string(text), std::string(title), icon});
  }
  void Warning(std::string_view line) override { warnings.emplace_back(line); }

  const std::string& Pane(Pane pane) const { return PaneText(pane); }
  const std::string& Caption(Label label) const {
    return captions[static_cast<std::size_t>(label)];
  }

  std::array<std::string, kPaneCount> panes;
  std::array<std::string, kLabelCount> captions;
  std::vector<std::pair<Label, std::string>> captionHistory;
  std::vector<Label> repaints;
  std::vector<RecordedMessage> messages;
  std::vector<std::string> warnings;
  int messageCheckValue = 0;
  int yields = 0;
  int paneWrites = 0;
};

}  // namespace qel::test
