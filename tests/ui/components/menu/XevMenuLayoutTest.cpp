/*
 * Checks the menu's geometry as plain calculations on points, widths and rectangles, without
 * creating a widget. The tests follow the order in which a menu is worked out: the target point
 * and arrow direction, the item widths, the split into pages, then the bar and arrow frames, the
 * strip left out of the arrow, and the pager. Expected values are written out as numbers wherever
 * they do not depend on a font.
 */
#include "ui/components/menu/XevMenuLayout.h"

#include <QFont>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

using namespace components;

namespace {

const QRectF kWindow(0, 0, 400, 600);  // maxMenuWidth 380

// `topInset` is taken off the room above `rect`; `expectedDown` means that the menu sits above its
// target with the arrow pointing down at it.
struct TargetCase {
    const char *name;
    QRectF rect;
    double topInset;
    QRectF window;
    QPointF expectedPoint;
    bool expectedDown;
};

TEST(XevMenuLayout, targetPointAndArrowDirection)
{
    // The menu needs 45 points, a bar of 36 and an arrow of 9. With the top at 60 and an inset of
    // 20 only 40 are left, so the target moves to the bottom edge, 80. A rectangle from 10 to 590
    // leaves 10 on both sides, so its centre is used. x is held between 27.5 and the window's
    // width less 27.5; in a window 40 wide that upper limit is 12.5, and 27.5 wins.
    const TargetCase cases[] = {
        {"room above", QRectF(100, 200, 50, 20), 0, kWindow, QPointF(125, 200), true},
        {"exactly 45 above", QRectF(100, 45, 50, 20), 0, kWindow, QPointF(125, 45), true},
        {"44 above goes below", QRectF(100, 44, 50, 20), 0, kWindow, QPointF(125, 64), false},
        {"safe inset counts", QRectF(100, 60, 50, 20), 20, kWindow, QPointF(125, 80), false},
        {"no room anywhere: centre", QRectF(0, 10, 400, 580), 0, kWindow, QPointF(200, 300), true},
        {"left edge point", QRectF(0, 300, 0, 0), 0, kWindow, QPointF(27.5, 300), true},
        {"right edge point", QRectF(400, 300, 0, 0), 0, kWindow, QPointF(372.5, 300), true},
        {"limits cross: lower wins", QRectF(20, 300, 0, 0), 0, QRectF(0, 0, 40, 600), QPointF(27.5, 300),
         true},
    };
    for (const TargetCase &c : cases) {
        const MenuTarget target = placeMenuTarget(c.rect, c.topInset, c.window);
        EXPECT_EQ(target.targetPoint, c.expectedPoint) << c.name;
        EXPECT_EQ(target.arrowDown, c.expectedDown) << c.name;
    }
}

TEST(XevMenuLayout, itemWidthMeasuresAtMostFifteenCharactersWithMinimum)
{
    QFont font;
    font.setPixelSize(15);
    const QFontMetricsF metrics(font);
    EXPECT_EQ(menuItemWidth(QStringLiteral("Go"), font), 50.0);
    EXPECT_EQ(menuItemWidth(QString(), font), 50.0);

    const QString fifteen = QStringLiteral("Select Paragrap");
    // The text's advance plus 20 points of padding, as long as that exceeds the minimum of 50 that
    // "Go" and the empty title get.
    const double expected = metrics.horizontalAdvance(fifteen) + 20;
    EXPECT_NEAR(menuItemWidth(fifteen, font), expected, 0.01);
    // Everything after the fifteenth character is left out of the measurement.
    EXPECT_EQ(menuItemWidth(fifteen + QStringLiteral("h"), font), menuItemWidth(fifteen, font));
    EXPECT_EQ(menuItemWidth(fifteen + QStringLiteral(" and very much more"), font),
              menuItemWidth(fifteen, font));
}

// The buttons of a page sit side by side with half-point gaps and exactly fill its room.
void expectPageFilled(const MenuPage &page, const char *context)
{
    // Button frames are relative to their page, so the first starts at 0. A failed assertion here
    // leaves this helper but not the test that called it.
    ASSERT_FALSE(page.buttons.isEmpty()) << context;
    double x = 0;
    for (const MenuButtonFrame &button : page.buttons) {
        EXPECT_NEAR(button.frame.x(), x, 1e-9) << context;
        EXPECT_EQ(button.frame.height(), kMenuButtonHeight);
        x = button.frame.right() + kMenuButtonGap;
    }
    EXPECT_NEAR(page.buttons.last().frame.right(), page.frame.width(), 1e-9) << context;
}

TEST(XevMenuLayout, itemsThatJustFitMakeOnePageAndOnePointMoreMakesPages)
{
    // 100 + 0.5 + 100 + 0.5 + 179 = 380 = maxMenuWidth.
    const MenuLayout fits = layoutMenuItems({100, 100, 179}, QPointF(200, 300), true, kWindow);
    EXPECT_FALSE(fits.paged);
    ASSERT_EQ(fits.pages.size(), 1);
    EXPECT_EQ(fits.menuWidth, 380);
    EXPECT_EQ(fits.pages[0].buttons[1].frame, QRectF(100.5, 0, 100, 36));
    expectPageFilled(fits.pages[0], "one page");

    // One point more gives 381, so the bar stays at 380 and its last 30 points, from 350, go to
    // the right scroll button.
    const MenuLayout over = layoutMenuItems({100, 100, 180}, QPointF(200, 300), true, kWindow);
    EXPECT_TRUE(over.paged);
    EXPECT_EQ(over.menuWidth, 380);
    EXPECT_EQ(over.scrollRightFrame, QRectF(350, 0, 30, 36));
    EXPECT_GT(over.pages.size(), 1);
}

TEST(XevMenuLayout, pagesShareTheirSpareRoomAndLeaveSpaceForScrollButtons)
{
    // The first page has 380 - 30.5 = 349.5 points, later ones 380 - 61 = 319, the last page
    // included. Three items take 301 and four would take 401.5, so the eight split into 3, 3 and
    // 2.
    const MenuLayout layout = layoutMenuItems(QList<double>(8, 100.0), QPointF(200, 300), true, kWindow);
    ASSERT_TRUE(layout.paged);
    ASSERT_EQ(layout.pages.size(), 3);
    const QList<QList<int>> expectedItems = {{0, 1, 2}, {3, 4, 5}, {6, 7}};
    for (int p = 0; p < 3; ++p) {
        const MenuPage &page = layout.pages[p];
        QList<int> items;
        for (const MenuButtonFrame &button : page.buttons)
            items.append(button.item);
        EXPECT_EQ(items, expectedItems[p]) << "page " << p;
        EXPECT_EQ(page.visible, p == 0);
        // The first page starts at the left end of the bar; later ones after the left scroll button.
        EXPECT_EQ(page.frame.x(), p == 0 ? 0.0 : 30.5);
        EXPECT_EQ(page.frame.width(), p == 0 ? 380 - 30.5 : 380 - 61.0);
        expectPageFilled(page, "paged");
    }
    // The spare room of a page is shared equally.
    EXPECT_NEAR(layout.pages[0].buttons[0].frame.width(), 100 + (349.5 - 301) / 3, 1e-9);
    // Two items take 200.5 of the 319 points; the spare 118.5 is halved, which makes each button
    // 159.25 wide.
    EXPECT_NEAR(layout.pages[2].buttons[1].frame.width(), 100 + (319 - 200.5) / 2, 1e-9);
}

TEST(XevMenuLayout, onlyTheLastItemOverflowingGetsAPageOfItsOwn)
{
    // Four items need 401.5 points, too many for 380, and the first page's 349.5 hold three. The
    // fourth is alone and widens to the full 319.
    const MenuLayout layout = layoutMenuItems({100, 100, 100, 100}, QPointF(200, 300), true, kWindow);
    ASSERT_EQ(layout.pages.size(), 2);
    EXPECT_EQ(layout.pages[0].buttons.size(), 3);
    ASSERT_EQ(layout.pages[1].buttons.size(), 1);
    EXPECT_EQ(layout.pages[1].buttons[0].item, 3);
    EXPECT_EQ(layout.pages[1].buttons[0].frame, QRectF(0, 0, 380 - 61, 36));
    EXPECT_FALSE(layout.pages[1].visible);
}

TEST(XevMenuLayout, aTinyWindowNeverMakesAnEmptyPage)
{
    // The first item alone is wider than the first page's room.
    const MenuLayout layout = layoutMenuItems({60, 60}, QPointF(50, 300), true, QRectF(0, 0, 100, 600));
    ASSERT_TRUE(layout.paged);
    ASSERT_EQ(layout.pages.size(), 2);
    for (const MenuPage &page : layout.pages)
        EXPECT_EQ(page.buttons.size(), 1);
    EXPECT_EQ(layout.pages[0].buttons[0].frame.width(), layout.pages[0].frame.width());

    // An empty window leaves no room once the margins are taken off. The width must not turn
    // negative, and all three items still have to be placed.
    const MenuLayout zero = layoutMenuItems({50, 50, 50}, QPointF(), true, QRectF());
    EXPECT_GE(zero.menuWidth, 0);
    int placed = 0;
    for (const MenuPage &page : zero.pages) {
        EXPECT_FALSE(page.buttons.isEmpty());
        placed += static_cast<int>(page.buttons.size());
    }
    EXPECT_EQ(placed, 3);
}

TEST(XevMenuLayout, barAndArrowFramesFollowTheTarget)
{
    struct Case {
        const char *name;
        QPointF target;
        bool down;
        QRectF content;
        QRectF bar;
        double arrowCenterInWindow;
        double arrowY;
    };
    // Two 100-point items: a bar 200.5 wide.
    const Case cases[] = {
        {"centred above", QPointF(200, 300), true, QRectF(99.75, 255, 200.5, 45), QRectF(0, 0, 200.5, 36),
         200, 36},
        {"centred below", QPointF(200, 300), false, QRectF(99.75, 300, 200.5, 45), QRectF(0, 9, 200.5, 36),
         200, 0},
        {"left edge", QPointF(27.5, 300), true, QRectF(10, 255, 200.5, 45), QRectF(0, 0, 200.5, 36), 27.5,
         36},
        {"right edge", QPointF(372.5, 300), true, QRectF(189.5, 255, 200.5, 45), QRectF(0, 0, 200.5, 36),
         372.5, 36},
    };
    for (const Case &c : cases) {
        const MenuLayout layout = layoutMenuItems({100, 100}, c.target, c.down, kWindow);
        EXPECT_EQ(layout.contentFrame, c.content) << c.name;
        EXPECT_EQ(layout.barFrame, c.bar) << c.name;
        EXPECT_DOUBLE_EQ(layout.contentFrame.x() + layout.arrowFrame.center().x(), c.arrowCenterInWindow)
            << c.name;
        EXPECT_EQ(layout.arrowFrame.y(), c.arrowY) << c.name;
        EXPECT_EQ(layout.arrowFrame.size(), QSizeF(19, 9)) << c.name;
    }
}

TEST(XevMenuLayout, arrowLeavesOutTheGapItLiesUnder)
{
    // The arrow's tip is at the middle of the bar: under the gap of two equal buttons...
    const MenuLayout underGap = layoutMenuItems({100, 100}, QPointF(200, 300), true, kWindow);
    // The content starts at 99.75, so the arrow's centre is 100.25 into it and its left edge
    // 90.75. The gap starts at 100, which is 9.25 from that edge.
    EXPECT_EQ(menuArrowBlankRect(underGap, 0), QRectF(9.25, 0, 0.5, 9));
    const MenuLayout up = layoutMenuItems({100, 100}, QPointF(200, 300), false, kWindow);
    EXPECT_EQ(menuArrowBlankRect(up, 0), QRectF(9.25, 0, 0.5, 9));
    // ...and under a button when the gap lies elsewhere.
    const MenuLayout underButton = layoutMenuItems({60, 140}, QPointF(200, 300), true, kWindow);
    EXPECT_TRUE(menuArrowBlankRect(underButton, 0).isNull());
    // A page index past the end gives a null rectangle, and so does a layout without pages.
    EXPECT_TRUE(menuArrowBlankRect(underButton, 5).isNull());
    EXPECT_TRUE(menuArrowBlankRect(MenuLayout(), 0).isNull());
}

// The shoelace formula. The modulo joins the last point to the first, and the absolute value makes
// the direction of the outline irrelevant, so both arrow directions can be measured.
double polygonArea(const QPolygonF &polygon)
{
    double twice = 0;
    for (int i = 0; i < polygon.size(); ++i) {
        const QPointF &a = polygon[i];
        const QPointF &b = polygon[(i + 1) % polygon.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2;
}

TEST(XevMenuLayout, arrowPiecesCoverTheTriangleWithoutTheStrip)
{
    const double w = 570;
    const double h = 270;
    const double half = w / 2;
    // The triangle's height at x, integrated over [l, r].
    const auto stripArea = [&](double l, double r) {
        // The area left of x. Height grows as h * x / half up to the tip and falls off after it,
        // so past the middle the left half's area, h * half / 2, is added to the part on the
        // falling side.
        const auto primitive = [&](double x) {
            if (x <= half)
                return h * x * x / (2 * half);
            return h * half / 2 + (h / half) * (w * (x - half) - (x * x - half * half) / 2);
        };
        return primitive(r) - primitive(l);
    };
    const double triangle = w * h / 2;
    struct Strip {
        double l;
        double r;
    };
    // The strips lie on the rising side, across the tip, on the falling side, and with one edge
    // exactly at the tip from either side. For {100, 115} the strip takes 270 / 570 * (115² -
    // 100²), about 1527.6, out of the triangle's 76950.
    const Strip strips[] = {{100, 115}, {277.5, 292.5}, {300, 315}, {270, 285}, {285, 300}};
    for (bool down : {true, false}) {
        const QList<QPolygonF> whole = menuArrowPolygons(QSizeF(w, h), down, false, 0, 0);
        ASSERT_EQ(whole.size(), 1);
        EXPECT_NEAR(polygonArea(whole[0]), triangle, 1e-6);
        for (const Strip &s : strips) {
            const QList<QPolygonF> pieces = menuArrowPolygons(QSizeF(w, h), down, true, s.l, s.r);
            ASSERT_EQ(pieces.size(), 2);
            double area = 0;
            for (const QPolygonF &piece : pieces) {
                area += polygonArea(piece);
                for (const QPointF &p : piece) {
                    EXPECT_FALSE(p.x() > s.l + 1e-9 && p.x() < s.r - 1e-9) << "vertex inside the strip";
                    EXPECT_GE(p.y(), -1e-9);
                    EXPECT_LE(p.y(), h + 1e-9);
                }
            }
            EXPECT_NEAR(area, triangle - stripArea(s.l, s.r), 1e-6) << "down " << down << " strip " << s.l;
        }
    }
}

// A turn returns whether the page changed, and a refused turn leaves the index alone: from page 0
// of 3 two turns succeed and the third stays at 2. A pager without pages refuses both directions.
TEST(XevMenuLayout, pagerStopsAtBothEnds)
{
    MenuPager pager(3);
    EXPECT_TRUE(pager.isLeftHidden());
    EXPECT_FALSE(pager.turnBack());
    EXPECT_TRUE(pager.turnForward());
    EXPECT_TRUE(pager.turnForward());
    EXPECT_FALSE(pager.isRightEnabled());
    EXPECT_FALSE(pager.turnForward());
    EXPECT_EQ(pager.pageIndex(), 2);

    MenuPager empty;
    EXPECT_FALSE(empty.turnForward());
    EXPECT_FALSE(empty.turnBack());
}

}  // namespace
