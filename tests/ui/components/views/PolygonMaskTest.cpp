/*
 * Checks the outline traced round a vertical stack of rectangles and the widget mask made from
 * such a stack. The outline is compared as an exact list of points, from the top left corner down
 * the right side and back up the left. The mask is probed with single points inside and outside
 * the stack.
 */
#include "ui/components/views/PolygonMask.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace components {

namespace {

// The name identifies the failing row; the expected points end by repeating the first one, except
// for the empty stack.
struct OutlineCase {
    const char *name;
    QList<QRectF> rects;
    QList<QPointF> expected;
};

TEST(PolygonMaskOutline, RunsClockwiseRoundTheStack)
{
    const OutlineCase cases[] = {
        {"empty", {}, {}},
        {"one rectangle", {{0, 0, 100, 50}}, {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}},
        {"equal widths without a gap: no step corners",
         {{0, 0, 100, 50}, {0, 50, 100, 50}},
         {{0, 0}, {100, 0}, {100, 50}, {100, 100}, {0, 100}, {0, 50}, {0, 0}}},
        {"narrower second: step corners on both sides",
         {{0, 0, 100, 50}, {10, 50, 80, 50}},
         {{0, 0}, {100, 0}, {100, 50}, {90, 50}, {90, 100}, {10, 100}, {10, 50}, {0, 50}, {0, 0}}},
        {"wider second",
         {{10, 0, 80, 50}, {0, 50, 100, 50}},
         {{10, 0}, {90, 0}, {90, 50}, {100, 50}, {100, 100}, {0, 100}, {0, 50}, {10, 50}, {10, 0}}},
        {"gap between equal widths",
         {{0, 0, 100, 50}, {0, 60, 100, 50}},
         {{0, 0}, {100, 0}, {100, 50}, {100, 60}, {100, 110}, {0, 110}, {0, 60}, {0, 50}, {0, 0}}},
        {"negative sizes count as magnitudes",
         {{0, 0, -100, -50}},
         {{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}},
    };
    for (const OutlineCase &c : cases) {
        SCOPED_TRACE(c.name);
        // QPolygonF compares point by point, so the starting corner, the direction and the closing
        // point matter as well as the shape.
        EXPECT_EQ(polygonMaskOutline(c.rects), QPolygonF(c.expected));
    }
}

TEST(ApplyPolygonMask, MasksTheViewToTheStackAndClearsWithNoRectangles)
{
    QWidget view;
    view.resize(100, 100);
    applyPolygonMask(&view, {{0, 0, 100, 50}, {20, 50, 60, 50}});
    const QRegion mask = view.mask();
    EXPECT_TRUE(mask.contains(QPoint(5, 5)));
    EXPECT_TRUE(mask.contains(QPoint(50, 90)));
    // The second rectangle spans x 20 to 80, so at y 90 both 5 and 95 lie in the notches beside
    // it.
    EXPECT_FALSE(mask.contains(QPoint(5, 90)));
    EXPECT_FALSE(mask.contains(QPoint(95, 90)));

    applyPolygonMask(&view, {{0, 0, 10, 10}});
    // This point lay inside the earlier mask, so the new mask must replace it and not add to it.
    EXPECT_FALSE(view.mask().contains(QPoint(50, 5)));

    applyPolygonMask(&view, {});
    // QWidget reports an empty region when no mask is set.
    EXPECT_TRUE(view.mask().isEmpty());
}

}  // namespace

}  // namespace components
