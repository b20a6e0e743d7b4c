#pragma once

#include "app/MainWindowInterface.h"

namespace app {

// Whether a menu command is enabled. Without a window only "Open PDF" is (it opens a window first);
// with one, "Open PDF" needs the library grid on screen and "Share" and "Close PDF" a document.
bool canPerform(MenuCommand command, const MainWindowInterface *window);

// Forwards an enabled command to the window; without a window, "Open PDF" runs `openWindow`, which
// makes one and hands the command on once its library grid is on screen.
void performCommand(MenuCommand command, MainWindowInterface *window,
                    const std::function<void()> &openWindow);

}  // namespace app
