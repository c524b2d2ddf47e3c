// A pane's bytes made ready for its text box in one go: decoded as DisplayText decodes them and
// indexed by line as the text box indexes them, a long pane in pieces on several threads.
#pragma once

#include <string_view>

#include "line_indexed_text.h"

namespace qel {

// The same as LineIndexedText::OfNewlineText(DisplayText(bytes)). pieces: how many threads share
// the work; 0 chooses by the length and the machine.
LineIndexedText DisplayIndexed(std::string_view bytes, int pieces = 0);

}  // namespace qel
