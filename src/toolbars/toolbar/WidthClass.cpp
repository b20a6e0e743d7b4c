/*
 * Sorts a width into three classes and remembers the last one, so a mere resize is told from a
 * change.
 */
#include "toolbars/toolbar/WidthClass.h"

namespace toolbars {

TOOLBARSTATE toolbarStateForWidth(double width)
{
    if (width > 685)
        return TOOLBARSTATE::Full;
    if (width > 300)
        return TOOLBARSTATE::Medium;
    return TOOLBARSTATE::Small;
}

bool ToolbarWidthTracker::layout(double width)
{
    const TOOLBARSTATE next = toolbarStateForWidth(width);
    // No width yields Unknown, the starting state, so the first pass reports a change.
    if (next == m_state)
        return false;
    m_state = next;
    return true;
}

}  // namespace toolbars
