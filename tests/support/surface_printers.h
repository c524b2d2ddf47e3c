// How GoogleTest shows the surface's panes, labels, icons and recorded boxes in a failure: by
// their names and texts, not as numbers and raw bytes.
#pragma once

#include <ostream>
#include <string_view>

#include "main_window_surface.h"

namespace qel {

inline void PrintTo(Pane pane, std::ostream* out) {
  static constexpr std::string_view kNames[] = {"txtCampaignInfo", "txtMapInfo", "txtPlayerInfo",
                                                "txtStatistics", "txtPoliticalMatrix"};
  *out << kNames[static_cast<std::size_t>(pane)];
}

inline void PrintTo(Label label, std::ostream* out) {
  static constexpr std::string_view kNames[] = {"lblFilePos", "lblObjectCount", "lblCharcnt",
                                                "lblShipCnt", "lblShiptCnt"};
  *out << kNames[static_cast<std::size_t>(label)];
}

inline void PrintTo(MessageIcon icon, std::ostream* out) {
  static constexpr std::string_view kNames[] = {"no icon", "error icon", "information icon"};
  *out << kNames[static_cast<std::size_t>(icon)];
}

}  // namespace qel
