// The program's icon: the About box's picture, set square on a clear ground.
#pragma once

#include <QIcon>
#include <QImage>

namespace qel {

// The sizes the icon set holds, in pixels.
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The picture scaled to fit size x size, centred, the rest transparent.
QImage AppIconImage(int size);
// Every size of kIconSizes: the window's icon.
QIcon AppIcon();

}  // namespace qel
