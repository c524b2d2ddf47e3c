// The font the windows are laid out for.
#pragma once

class QWidget;

namespace qel {

// Gives the window (and so every control on it) the platform's UI font at 8 points: the fixed
// geometry of the controls is measured for text of that size.
void UseDesignFont(QWidget& window);

}  // namespace qel
