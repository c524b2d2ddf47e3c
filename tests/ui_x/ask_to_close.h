// What the window system sends a window when its close box is clicked, sent to the window.
#pragma once

#include <QWidget>

namespace qel::test {

void AskToClose(QWidget& window);

}  // namespace qel::test
