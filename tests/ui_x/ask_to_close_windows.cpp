// WM_CLOSE, posted to the window's own message queue as the close box posts it.
#include <gtest/gtest.h>
#include <windows.h>

#include "ask_to_close.h"

namespace qel::test {

void AskToClose(QWidget& window) {
  ASSERT_TRUE(PostMessageW(reinterpret_cast<HWND>(window.winId()), WM_CLOSE, 0, 0))
      << "PostMessageW failed: error " << GetLastError();
}

}  // namespace qel::test
