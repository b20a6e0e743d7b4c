/*
 * Checks where menuOrigin puts a menu, using plain rectangles and no window. It is given the
 * control's rectangle, the menu's size and the area to stay in, and answers with the menu's top
 * left corner.
 */
#include "toolbars/toolbar/MenuPlacement.h"

#include <gtest/gtest.h>

using namespace toolbars;

TEST(MenuPlacementTest, AMenuOpensBelowItsControlUnlessItOnlyFitsAbove)
{
    const QRect area(0, 0, 1000, 800);
    const QSize menu(200, 300);
    struct Case {
        const char *why;
        QRect anchor;
        QPoint origin;
    };
    // The lower edge at 800 decides: a control ending at 500 leaves 500 + 300 = 800, which still
    // fits, while one ending at 780 would need 1080 and the menu goes to 740 - 300 = 440.
    const Case cases[] = {
        {"room below: under the control, left edges aligned", {100, 40, 30, 30}, {100, 70}},
        {"exactly fits below", {100, 470, 30, 30}, {100, 500}},
        {"a control at the bottom of the window: above it", {100, 740, 30, 40}, {100, 440}},
        {"too close to the right edge: moved left inside the area", {900, 40, 30, 30}, {800, 70}},
        {"fits neither way: stays below, the window system clips it", {100, 200, 30, 500}, {100, 700}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(menuOrigin(c.anchor, menu, area), c.origin) << c.why;
}

TEST(MenuPlacementTest, AnAreaNarrowerThanTheMenuOrNoAreaAtAll)
{
    // Fitting the right edge would give 220 - 300 = -80, left of the area, so the left edge at 20
    // wins.
    EXPECT_EQ(menuOrigin(QRect(50, 10, 20, 20), QSize(300, 100), QRect(20, 0, 200, 800)), QPoint(20, 30))
        << "a menu wider than the area starts at its left edge";
    EXPECT_EQ(menuOrigin(QRect(50, 790, 20, 20), QSize(300, 100), QRect()), QPoint(50, 810))
        << "no area: below the control as it is";
}
