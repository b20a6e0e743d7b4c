// Which gestures act on the selection, where the tap menu points, and the walk of pastes at the centre.

#include "IndexFixture.h"
#include "overlay/SelectionGate.h"
#include "overlay/SelectionGeometry.h"

#include <gtest/gtest.h>

using namespace overlay;
using annotations::AnnotationKind;

TEST(SelectionGateTest, SelectionIntersectsWithItsMargins)
{
    const IndexedRecord r = entry("Annotation.a", AnnotationKind::Square, QRectF(100, 100, 50, 50));
    // The gap is measured edge to edge. This rectangle ends at x = 71, 29 points short of the
    // record's 100, and the next ends at 69, 31 short, so the sideways margin ends between the
    // two. Upwards it is wider: a bottom edge at y = 51 still counts, one at 39 does not.
    EXPECT_TRUE(selectionIntersects({r}, {}, EditState::None, QRectF(61, 120, 10, 10))) << "29 points left";
    EXPECT_FALSE(selectionIntersects({r}, {}, EditState::None, QRectF(58, 120, 11, 10))) << "31 points left";
    EXPECT_TRUE(selectionIntersects({r}, {}, EditState::None, QRectF(120, 41, 10, 10))) << "49 above";
    EXPECT_FALSE(selectionIntersects({r}, {}, EditState::None, QRectF(120, 30, 10, 9)));
    // With no record and no lasso, an expanding text box still claims a rectangle anywhere, while
    // a moving one claims nothing.
    EXPECT_TRUE(selectionIntersects({}, {}, EditState::TextBoxExpanding, QRectF(5000, 5000, 1, 1)));
    EXPECT_FALSE(selectionIntersects({}, {}, EditState::TextBoxMoving, QRectF(5000, 5000, 1, 1)));
    EXPECT_TRUE(selectionIntersects({}, {{1000, 1000}, {1010, 1010}}, EditState::None, QRectF(1030, 1000, 5, 5)));
}

TEST(SelectionGateTest, GesturePolygonUsesTheLassoOrTheFirstRecord)
{
    IndexedRecord line = entry("Annotation.l", AnnotationKind::Line, QRectF(100, 100, 100, 50));
    line.lineWidth = 8;
    const IndexedRecord other = entry("Annotation.o", AnnotationKind::Square, QRectF(500, 500, 10, 10));
    const auto polygon = gesturePolygon({line, other}, {}, 2);
    ASSERT_TRUE(polygon.has_value());
    // The reach is half the line width plus 10 / zoom, here 8 / 2 + 10 / 2 = 9, so 8.9 points
    // outside the left edge is in and 9.1 is out.
    EXPECT_TRUE(polygonContainsPoint(*polygon, QPointF(100 - 8.9, 120))) << "4 + 5 points outside at zoom 2";
    EXPECT_FALSE(polygonContainsPoint(*polygon, QPointF(100 - 9.1, 120)));
    EXPECT_FALSE(polygonContainsPoint(*polygon, QPointF(505, 505))) << "only the first record counts";
    const IndexedRecord stroke = entry("Annotation.s", AnnotationKind::BeautyInk, QRectF(100, 100, 100, 50));
    EXPECT_TRUE(polygonContainsPoint(*gesturePolygon({stroke}, {}, 1), QPointF(100 - 9.9, 120)));
    const QList<QPointF> lasso{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(gesturePolygon({line}, lasso, 1), lasso);
    EXPECT_FALSE(gesturePolygon({}, {}, 1).has_value());
}

TEST(SelectionGateTest, TapMenuRectangle)
{
    IndexedRecord square = entry("Annotation.s", AnnotationKind::Square, QRectF(100, 100, 50, 40));
    square.lineWidth = 6;
    // Above and below, 27 / zoom comes on top of the sideways outset. The square's outset is 6 / 2
    // = 3, so y = 100 - 3 - 27 = 70 and the height is 40 + 2 * 30 = 100. The text box at zoom 2 is
    // outset by 2, so y = 100 - 2 - 13.5.
    const QRectF s = tapMenuRect(square, 1);  // corners in single precision
    EXPECT_NEAR(s.x(), 97, 1e-4);
    EXPECT_NEAR(s.y(), 70, 1e-4);
    EXPECT_NEAR(s.width(), 56, 1e-4);
    EXPECT_NEAR(s.height(), 100, 1e-4);
    const IndexedRecord text = entry("Annotation.t", AnnotationKind::FreeText, QRectF(100, 100, 50, 40));
    const QRectF r = tapMenuRect(text, 2);
    EXPECT_NEAR(r.x(), 98, 1e-4);
    EXPECT_NEAR(r.y(), 100 - 15.5, 1e-4);
    EXPECT_NEAR(r.height(), 40 + 31, 1e-4);
}

TEST(SelectionGateTest, PastesAtAnUnchangedCentreWalkDown)
{
    CentreWalk walk;
    EXPECT_EQ(walk.next({300, 400}, 100, 700), QPointF(300, 400));
    EXPECT_EQ(walk.next({300, 400}, 100, 700), QPointF(300, 415));
    EXPECT_EQ(walk.next({301, 402}, 100, 700), QPointF(300, 430)) << "moved less than 3 points";
    EXPECT_EQ(walk.next({310, 402}, 100, 700), QPointF(310, 402)) << "moved: start again at the centre";
    // Planting the last point spares walking there in steps of 15: 690 + 15 = 705 is past the
    // limit of 700, so y restarts at 100 and x stays.
    walk.lastPoint = QPointF(310, 690);
    EXPECT_EQ(walk.next({310, 402}, 100, 700), QPointF(310, 100)) << "wraps to the top";
}
