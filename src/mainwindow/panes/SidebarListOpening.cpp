/*
 * Works out how many panes must go before a list is shown, closes them from the end of a
 * PaneStack, and runs the callback afterwards.
 */
#include "mainwindow/panes/SidebarListOpening.h"

#include "mainwindow/panes/PaneStack.h"

#include <algorithm>

namespace mainwindow {

SurplusPaneClosing surplusPaneClosing(int paneCount)
{
    SurplusPaneClosing closing;
    closing.closedAtOnce = std::max(0, paneCount - 3);
    // With five panes two close at once and a third animated, leaving two; with two panes nothing
    // closes.
    closing.closesOneAnimated = paneCount - closing.closedAtOnce == 3;
    return closing;
}

void closeSurplusPanesThen(PaneStack &stack, bool animated, std::function<void()> open)
{
    const SurplusPaneClosing closing = surplusPaneClosing(int(stack.views().size()));
    for (int i = 0; i < closing.closedAtOnce; ++i)
        stack.popLastPane(false);
    if (closing.closesOneAnimated)
        stack.popLastPane(animated, std::move(open));
    else if (open)
        open();
}

}  // namespace mainwindow
