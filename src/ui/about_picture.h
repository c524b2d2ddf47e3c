// The About box's picture, drawn by the program itself.
#pragma once

#include <QPixmap>

namespace qel {

// A database drum over a field of stars, 154 x 124 pixels; drawn scale times as large (the
// program's icons) when asked.
QPixmap AboutPicture(int scale = 1);

}  // namespace qel
