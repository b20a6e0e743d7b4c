/*
 * Checks where editMenuPosition puts the menu's top left corner for a selection rectangle, a menu
 * size and the visible area. Each case gives the corner worked out by hand, and a last check
 * confirms that the whole menu lies inside the area, even when the selection is scrolled out of
 * it.
 */
#include "pdfview/SelectionEditMenu.h"

#include <gtest/gtest.h>

using pdfview::editMenuPosition;
using pdfview::kEditMenuGap;

// The edit menu opens centred over the selection when there is room above it, else below it, else in the
// middle of the view; it stays inside the view.
TEST(SelectionEditMenu, OpensAboveTheSelectionElseBelowElseInTheMiddle)
{
    const QSize menu(150, 190);
    const QRect view(0, 0, 1000, 800);
    const int above = menu.height() + kEditMenuGap;
    struct Case {
        const char *what;
        QRect target;
        QRect available;
        QPoint wanted;
    };
    // The centre of 400 to 499 is 449 in whole pixels, and 449 - 75 gives x 374. Room above means
    // the menu's 190 plus the gap; in the last view just 240 - 50 = 190 is free, so the menu goes
    // below.
    const Case cases[] = {
        {"room above", QRect(400, 400, 100, 20), view, QPoint(374, 400 - above)},
        {"just room above", QRect(400, above, 100, 20), view, QPoint(374, 0)},
        {"a pixel short above", QRect(400, above - 1, 100, 20), view,
         QPoint(374, above - 1 + 20 + kEditMenuGap)},
        {"no room above or below", QRect(0, 50, 1000, 700), view, QPoint(499 - 75, 399 - 95)},
        {"at the left edge", QRect(0, 400, 40, 20), view, QPoint(0, 400 - above)},
        {"at the right edge", QRect(980, 400, 20, 20), view, QPoint(850, 400 - above)},
        {"scrolled out above the view", QRect(400, -300, 100, 20), view, QPoint(374, 0)},
        {"scrolled out below the view", QRect(400, 1200, 100, 20), view, QPoint(374, 800 - 190)},
        {"in a view away from the screen's corner", QRect(300, 240, 100, 20), QRect(100, 50, 800, 600),
         QPoint(274, 240 + 20 + kEditMenuGap)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = editMenuPosition(c.target, menu, c.available);
        EXPECT_EQ(at, c.wanted);
        EXPECT_TRUE(c.available.contains(QRect(at, menu)));
    }
}
