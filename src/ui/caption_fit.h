// Fixed-size controls whose caption is wider than their box in the current font.
#pragma once

class QLabel;
class QAbstractButton;

namespace qel {

// Narrows the label's font (horizontal stretch) just enough for its caption to fit its width;
// a caption that fits keeps the font as it is.
void FitCaption(QLabel& label);
// The same for a label sized to its text that must stay within width.
void FitCaption(QLabel& label, int width);
// The same for a button's text inside its frame.
void FitCaption(QAbstractButton& button);

}  // namespace qel
