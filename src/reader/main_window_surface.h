// The main window as the passes see it: panes, value labels, the message check box, yields, boxes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "parse_failure.h"

namespace qel {

enum class Pane { txtCampaignInfo, txtMapInfo, txtPlayerInfo, txtStatistics, txtPoliticalMatrix };
enum class Label { lblFilePos, lblObjectCount, lblCharcnt, lblShipCnt, lblShiptCnt };
enum class MessageIcon { None, Error, Information };

inline constexpr std::size_t kPaneCount = 5;
inline constexpr std::size_t kLabelCount = 5;
// What a freshly opened window shows in every pane, and beside every value label.
inline constexpr std::string_view kInitialPaneText = "Text1";
// The total of a progress report on an input whose size is not known (standard input): done is
// then the bytes read so far.
inline constexpr std::int64_t kTotalUnknown = -1;
inline constexpr std::string_view kInitialCaption = "N/A";

// The passes write their reports through this surface and nothing else. The window implements
// it with widgets, qeldb on the terminal, the tests by recording every call.
class IMainWindowSurface {
 public:
  virtual ~IMainWindowSurface() = default;

  // Replaces the whole text of a pane. Texts are the file's bytes, one byte per character.
  virtual void SetPaneText(Pane pane, std::string text) = 0;
  // The bytes last given for the pane (never a widget's normalised text).
  virtual const std::string& PaneText(Pane pane) const = 0;
  // Whether anybody reads the pane: a pass need not build a text that nobody reads (a terminal
  // that prints one pane). A window reads every pane.
  virtual bool PaneWanted(Pane /*pane*/) const { return true; }

  virtual void SetLabelCaption(Label label, std::string_view caption) = 0;
  virtual void RepaintLabel(Label label) = 0;
  // Whether captions are shown as they change (a window, a progress line). A surface that reads
  // only the last caption of each label may be given only that, and no repaints.
  virtual bool FollowsEveryCaption() const { return true; }

  // Value of chkMessage: 0 when clear.
  virtual int MessageCheckValue() const = 0;

  // Lets the window process its pending messages once.
  virtual void YieldToWindow() = 0;

  // A modal box with an OK button; an empty title means the application title.
  virtual void ShowMessage(std::string_view text, MessageIcon icon,
                           std::string_view title = {}) = 0;

  // Something odd in the file that did not stop the pass. The window shows none.
  virtual void Warning(std::string_view /*line*/) {}

  // A passing note after a pass ("Verified: ..."): the window shows it for a while in its status
  // bar, qeldb as a line on standard error.
  virtual void StatusNote(std::string_view /*text*/) {}
  // How far a pass has come in one of its phases ("Reading", "Writing"): done of total bytes,
  // or of kTotalUnknown. Told now and then, not for every record.
  virtual void Progress(std::string_view /*phase*/, std::int64_t /*done*/, std::int64_t /*total*/) {
  }
  // The pass's phases are over: what shows them goes before the box that ends the pass.
  virtual void ProgressDone() {}

  // Something the pass found and mended beside its outputs (an interrupted commit finished or
  // undone, temporaries removed), about path. The window shows an information box; qeldb a
  // warning line.
  virtual void Notice(const std::string& path, const std::string& reason) {
    ShowMessage(ParseFailure::Compose(path, std::nullopt, reason), MessageIcon::Information);
  }
};

}  // namespace qel
