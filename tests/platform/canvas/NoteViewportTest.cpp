/*
 * Checks the scroll and zoom arithmetic behind the canvas with plain numbers, without a window or
 * an event loop. Offsets are in view pixels and note coordinates in points: a note point times the
 * zoom, less the content offset, is its place in the view. The viewport tests set sizes, zoom and
 * offset, make a change and compare the clamped result. The smooth scroller and the zoom buckets
 * are tested apart from the viewport; the scroller is handed its time as an argument, so nothing
 * waits for a real clock.
 */
#include "platform/canvas/NoteViewport.h"
#include "platform/canvas/SmoothScroller.h"
#include "platform/canvas/ZoomBuckets.h"

#include <gtest/gtest.h>

using canvas::NoteViewport;

namespace {

// A view of 800 x 600 pixels over a note of 612 x 7920 points (ten letter pages).
NoteViewport letterColumn(double zoom = 1)
{
    // At zoom 1 the column is narrower than the view and scrolls vertically only. Tests that need
    // both directions pass a zoom above 800 / 612, about 1.31.
    NoteViewport viewport;
    viewport.setViewSize(QSizeF(800, 600));
    viewport.setContentSize(QSizeF(612, 7920));
    viewport.setZoomScale(zoom);
    return viewport;
}

// The tolerance absorbs the rounding left by dividing and multiplying by the zoom.
void expectNear(const QPointF &actual, const QPointF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

}  // namespace

TEST(NoteViewportTest, ZoomAroundAPointKeepsTheNotePointUnderIt)
{
    struct Case {
        const char *name;
        double startZoom;
        QPointF startOffset;
        QPointF anchor;
        double newZoom;
        double expectedZoom;
    };
    // First case: the anchor lies over note point ((400 + 400) / 2, (3000 + 300) / 2) = (400,
    // 1650), so zoom 3 needs offset (800, 4650). In the second, x becomes 85 * 1.5 - 10 = 117.5,
    // just inside the limit of 918 - 800 = 118; a larger value would be clamped and the anchor
    // would slip.
    const Case cases[] = {
        {"in at the centre", 2, QPointF(400, 3000), QPointF(400, 300), 3, 3},
        {"out at a corner", 2, QPointF(160, 3000), QPointF(10, 20), 1.5, 1.5},
        {"clamped to the maximum", 2, QPointF(400, 3000), QPointF(300, 200), 100, NoteViewport::kDefaultMaximumZoom},
        {"clamped to the minimum", 2, QPointF(400, 3000), QPointF(300, 200), 0.01, NoteViewport::kDefaultMinimumZoom},
        {"not a number keeps the zoom", 2, QPointF(400, 3000), QPointF(300, 200), std::nan(""), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NoteViewport viewport = letterColumn(c.startZoom);
        viewport.setContentOffset(c.startOffset);
        // Must be read before the zoom changes, as it is the reference for the comparison below.
        const QPointF before = viewport.notePointAt(c.anchor);
        viewport.zoomAround(c.anchor, c.newZoom);
        EXPECT_DOUBLE_EQ(viewport.zoomScale(), c.expectedZoom);
        // Wide enough to scroll both ways: the anchor keeps its note point exactly.
        if (612 * viewport.zoomScale() > 800)
            expectNear(viewport.notePointAt(c.anchor), before);
        else
            EXPECT_NEAR(viewport.notePointAt(c.anchor).y(), before.y(), 1e-9);
    }
}

TEST(NoteViewportTest, ZoomingOutNearTheTopStopsAtTheTopAndCentresNarrowContent)
{
    NoteViewport viewport = letterColumn(2);
    viewport.setContentOffset(QPointF(300, 40));
    // The anchor is over note y (40 + 500) / 2 = 270, which at zoom 0.5 would need offset 135 -
    // 500 = -365.
    viewport.zoomAround(QPointF(400, 500), 0.5);
    EXPECT_DOUBLE_EQ(viewport.contentOffset().y(), 0);  // would be negative: clamped at the top
    // 306 points wide in 800 pixels: centred.
    EXPECT_DOUBLE_EQ(viewport.contentOffset().x(), -(800 - 306) / 2.0);
    EXPECT_DOUBLE_EQ(viewport.viewPointOf(QPointF(0, 0)).x(), 247);
}

TEST(NoteViewportTest, ScrollRectToVisibleScrollsAsLittleAsPossible)
{
    struct Case {
        const char *name;
        QPointF startOffset;
        QRectF rect;
        QPointF expectedOffset;
    };
    // At zoom 2: content 1224 x 15840 pixels in an 800 x 600 view.
    const Case cases[] = {
        {"already visible", QPointF(100, 1000), QRectF(100, 600, 50, 50), QPointF(100, 1000)},
        {"below: bottom edge aligned", QPointF(100, 1000), QRectF(100, 900, 50, 50), QPointF(100, 1900 - 600)},
        {"above: top edge aligned", QPointF(100, 1000), QRectF(100, 100, 50, 50), QPointF(100, 200)},
        {"right: right edge aligned", QPointF(0, 1000), QRectF(500, 600, 50, 20), QPointF(1100 - 800, 1000)},
        {"taller than the view: top wins", QPointF(0, 0), QRectF(0, 1000, 50, 500), QPointF(0, 2000)},
        {"past the end: clamped", QPointF(0, 0), QRectF(0, 7900, 50, 100), QPointF(0, 15840 - 600)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NoteViewport viewport = letterColumn(2);
        viewport.setContentOffset(c.startOffset);
        viewport.scrollRectToVisible(c.rect);
        expectNear(viewport.contentOffset(), c.expectedOffset);
    }
}

// The rows above the canvas (a tool's options under the toolbar) move its top edge, as the editor's top
// inset does where the toolbar lies over the note: scrolled text keeps its place on screen, text at its
// top stays at the top.
TEST(NoteViewportTest, ARowAboveTheViewKeepsTheContentInPlaceUnlessAtTheTop)
{
    const struct {
        const char *name;
        double offsetY;
        double topMovedBy;
        double expectedY;
    } cases[] = {
        {"at the top, a row comes", 0, 50, 0},
        {"within half a pixel of the top", 0.4, 50, 0.4},
        {"scrolled down, a row comes", 300, 50, 350},
        {"scrolled down, a row goes", 300, -50, 250},
        {"just past the top's slack", 1, 50, 51},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NoteViewport viewport = letterColumn();
        viewport.setContentOffset(QPointF(0, c.offsetY));
        // A positive distance means the top edge moved down and the view got shorter by as much.
        // Adding that distance to the offset cancels the move on screen.
        viewport.setViewSizeKeepingPlace(QSizeF(800, 600 - c.topMovedBy), c.topMovedBy);
        EXPECT_DOUBLE_EQ(viewport.contentOffset().y(), c.expectedY);
        EXPECT_EQ(viewport.viewSize(), QSizeF(800, 600 - c.topMovedBy));
    }
}

TEST(NoteViewportTest, InsetsWidenTheScrollRange)
{
    NoteViewport viewport = letterColumn(2);
    viewport.setContentInsets(QMarginsF(0, 64, 0, 300));
    // The top inset lets the offset go below zero by its own height, and the bottom inset extends
    // the far end in the same way.
    viewport.setContentOffset(QPointF(0, -1000));
    EXPECT_DOUBLE_EQ(viewport.contentOffset().y(), -64);
    viewport.setContentOffset(QPointF(0, 1e9));
    EXPECT_DOUBLE_EQ(viewport.contentOffset().y(), 15840 + 300 - 600);
    // The insets do not shrink the visible rectangle: it is the full view divided by the zoom of
    // 2.
    EXPECT_EQ(viewport.visibleNoteRect(), QRectF(QPointF(viewport.contentOffset()) / 2, QSizeF(400, 300)));
}

TEST(NoteViewportTest, ZoomLimitsClampTheCurrentZoom)
{
    NoteViewport viewport = letterColumn(3);
    viewport.setZoomLimits(0.5, 2);
    EXPECT_DOUBLE_EQ(viewport.zoomScale(), 2);
    // The current zoom of 2 now lies below the new minimum, so it is raised as well.
    viewport.setZoomLimits(4, 1);  // a maximum below the minimum is raised to it
    EXPECT_DOUBLE_EQ(viewport.maximumZoomScale(), 4);
    EXPECT_DOUBLE_EQ(viewport.zoomScale(), 4);
    viewport.setZoomLimits(-1, 0);  // ignored
    EXPECT_DOUBLE_EQ(viewport.minimumZoomScale(), 4);
}

TEST(NoteViewportTest, ContentShorterThanTheViewDoesNotScroll)
{
    NoteViewport viewport;
    viewport.setViewSize(QSizeF(800, 600));
    viewport.setContentSize(QSizeF(300, 200));
    viewport.scrollBy(QPointF(50, 50));
    EXPECT_DOUBLE_EQ(viewport.contentOffset().y(), 0);
    // Narrow content is centred, -(800 - 300) / 2, whereas short content stays at the top.
    EXPECT_DOUBLE_EQ(viewport.contentOffset().x(), -250);
}

TEST(SmoothScrollerTest, AppliesTheWholeDistanceOverItsCurveAndJoinsNewDistances)
{
    canvas::SmoothScroller scroller;
    scroller.add(QPointF(0, 80), 0);
    QPointF applied;
    // Larger than any real step, so the first step of a curve passes the comparison.
    double previousStep = 1e9;
    for (double t = 10; scroller.isActive(); t += 10) {
        const QPointF step = scroller.advance(t);
        EXPECT_LE(step.y(), previousStep + 1e-9);  // eases out
        previousStep = step.y();
        applied += step;
        // The first distance must still be running here, otherwise the loop would end with 80
        // applied. What is left of it is carried into the new curve, which gives the total of 160.
        if (t == 50) {
            scroller.add(QPointF(0, 80), t);  // a second notch during the first starts the curve again
            previousStep = 1e9;
        }
    }
    EXPECT_NEAR(applied.y(), 160, 1e-9);
    EXPECT_TRUE(scroller.advance(1000).isNull());
}

TEST(ZoomBucketTest, BucketsCoverTheScaleWithoutStretching)
{
    struct Case {
        double scale;
        int bucket;
    };
    // Buckets are a factor of the square root of two apart, and a scale takes the smallest one
    // that is not below it: 1.5 lies above bucket 1 (1.414) and so gets bucket 2 (scale 2). Tiles
    // are then shrunk rather than enlarged.
    const Case cases[] = {{1, 0}, {1.2, 1}, {1.4142135623730951, 1}, {1.5, 2}, {2, 2}, {0.5, -2}, {0.7, -1},
                          {1e-9, canvas::kMinimumBucket}, {1e9, canvas::kMaximumBucket}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(canvas::zoomBucket(c.scale), c.bucket);
        // The two extreme scales are clamped to the end buckets, which cannot match them closely,
        // so these bounds do not apply there.
        if (c.scale > 0.1 && c.scale < 30) {
            EXPECT_GE(canvas::bucketScale(c.bucket) + 1e-9, c.scale);
            // 1.42 is just over the square root of two, the widest gap between a scale and its
            // bucket.
            EXPECT_LT(canvas::bucketScale(c.bucket), c.scale * 1.42);
        }
    }
}
