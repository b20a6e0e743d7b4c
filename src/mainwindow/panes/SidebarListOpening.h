#pragma once

#include <functional>

namespace mainwindow {

class PaneStack;

// Before a row chosen in the folder sidebar shows its list, the panes beyond the list close: while four
// or more stand, the top one goes without animation; when three remain, the top one (the note) slides
// away and the list shows once it has gone; with fewer the list shows at once.
struct SurplusPaneClosing {
    int closedAtOnce = 0;
    bool closesOneAnimated = false;
};
SurplusPaneClosing surplusPaneClosing(int paneCount);

// Closes those panes of the stack (each is told `didClosed`), then runs `open`: at once, or when the
// animated close ends (`animated` false: at once).
void closeSurplusPanesThen(PaneStack &stack, bool animated, std::function<void()> open);

}  // namespace mainwindow
