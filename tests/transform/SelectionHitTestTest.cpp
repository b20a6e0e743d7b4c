// What a drag starting at a point grabs of the selection.

#include "transform/SelectionHitTest.h"

#include <gtest/gtest.h>

using namespace transform;
using annotations::AnnotationKind;

namespace {

// Checks what a press on the selection takes hold of: a move, a resize, a rotation or nothing.
// Each selection is first run through layoutSelectionFrame, and the handle rectangles from there
// go into hitTestSelection together with the objects, the point and the zoom. The answer carries
// the kind of grab, the handle and the object's index. Tests that reuse one layout for several
// presses, or pair it with another selection, call the two steps themselves instead of going
// through grab().
FramedObject framedObject(AnnotationKind kind, const QRectF &bound)
{
    FramedObject o;
    o.kind = kind;
    o.bound = bound;
    return o;
}

// Lays out and hit-tests at the same zoom, because the rectangles shrink as the zoom grows and
// would not fit another one. The final false means that no lasso is in play.
SelectionGrab grab(const QList<FramedObject> &selected, const QPointF &point, double zoom = 1)
{
    const auto layout = layoutSelectionFrame(selected, zoom);
    return hitTestSelection(selected, layout.handles, point, zoom, false);
}

}  // namespace

TEST(SelectionHitTestTest, GrabsByKindAndPlace)
{
    struct Row {
        const char *name;
        FramedObject object;
        QPointF point;
        GrabKind kind;
        int handle;
    };
    // Spans x 100 to 300 and y 100 to 200, with its centre at (200, 150). The text box pressed at
    // (200, 200) is 50 from that centre and 100 from either bottom corner, so the nearest choice
    // left is the move.
    const QRectF r(100, 100, 200, 100);
    FramedObject line = framedObject(AnnotationKind::Line, r);
    // The press at (298, 102) is 2 units each way from the second of these ends.
    line.shapeHandles = {{100, 200}, {300, 100}};
    FramedObject group = framedObject(AnnotationKind::Group, r);
    group.isGroup = true;
    FramedObject card = group;
    card.isFlashCard = true;
    const Row rows[] = {
        {"inside near the far corner: resize from it, not a move", framedObject(AnnotationKind::Stamp, r), {290, 190}, GrabKind::Resize, 2},
        {"the centre moves", framedObject(AnnotationKind::Stamp, r), {200, 150}, GrabKind::Move, 0},
        {"the top right corner moves", framedObject(AnnotationKind::Stamp, r), {299, 101}, GrabKind::Move, 0},
        {"the bottom left corner rotates", framedObject(AnnotationKind::Stamp, r), {101, 199}, GrabKind::Rotate, 3},
        {"the right edge resizes sideways", framedObject(AnnotationKind::Stamp, r), {300, 150}, GrabKind::Resize, 5},
        {"the bottom edge resizes downwards", framedObject(AnnotationKind::Stamp, r), {200, 200}, GrabKind::Resize, 7},
        {"a text box has no bottom edge handle: the nearest other", framedObject(AnnotationKind::FreeText, r), {200, 200}, GrabKind::Move, 0},
        {"a form field has no rotate handle", framedObject(AnnotationKind::Widget, r), {101, 199}, GrabKind::Resize, 0},
        {"a custom stamp has no rotate handle", framedObject(AnnotationKind::CustomStamp, r), {101, 199}, GrabKind::Resize, 0},
        {"a line's end resizes it", line, {298, 102}, GrabKind::Resize, 100001},
        {"a line elsewhere moves", line, {200, 150}, GrabKind::Move, 0},
        {"a plain group is never grabbed", group, {200, 150}, GrabKind::None, 0},
        {"a flash card is grabbed like a rectangle", card, {290, 190}, GrabKind::Resize, 2},
        {"a highlight is never grabbed", framedObject(AnnotationKind::Highlight, r), {200, 150}, GrabKind::None, 0},
        {"far away grabs nothing", framedObject(AnnotationKind::Stamp, r), {600, 600}, GrabKind::None, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const SelectionGrab g = grab({row.object}, row.point);
        EXPECT_EQ(g.kind, row.kind);
        // A handle means something only for a resize or a rotation; the 0 in the other rows is
        // filler and is not compared.
        if (row.kind == GrabKind::Resize || row.kind == GrabKind::Rotate) {
            EXPECT_EQ(g.handle, row.handle);
        }
    }
}

TEST(SelectionHitTestTest, SlopIsTwentyPointsOnScreen)
{
    const FramedObject o = framedObject(AnnotationKind::Stamp, {100, 100, 200, 100});
    // The slop shrinks with the zoom: 20 / 2 = 10 units, so from the right edge at 300 it reaches
    // to 310.
    EXPECT_DOUBLE_EQ(touchSlop(2), 10);
    // Zoom 2: 9 units outside the right edge still grabs; 11 does not (and no handle lies there).
    EXPECT_TRUE(grab({o}, {309, 150}, 2).taken());
    EXPECT_FALSE(grab({o}, {311, 150}, 2).taken());
}

TEST(SelectionHitTestTest, SeveralObjectsMoveWhenTouchedInsideAnyOfThem)
{
    const FramedObject a = framedObject(AnnotationKind::Stamp, {0, 0, 100, 100});
    const FramedObject b = framedObject(AnnotationKind::Stamp, {300, 0, 100, 100});
    // This point is 5 units from the second object's far corner, where a single object would be
    // resized. With two selected it moves them all.
    const SelectionGrab inSecond = grab({a, b}, {395, 95});
    EXPECT_EQ(inSecond.kind, GrabKind::Move);
    // Outside both: only the first object's candidates, and only on one of the handle rectangles (which
    // the frame keeps for the last object framed).
    const auto layout = layoutSelectionFrame({a, b}, 1);
    // For the second object this rectangle is {374.5, 100, 27, 27}, so its centre (388, 113.5)
    // lies below the object.
    const QPointF onSecondsHandle = layout.handles.rightbottom.center();
    const SelectionGrab outside = hitTestSelection({a, b}, layout.handles, onSecondsHandle, 1, false);
    EXPECT_TRUE(outside.taken());
    // A move concerns the whole selection and has index -1; other grabs name the first object,
    // although the handle pressed was laid out for the second.
    EXPECT_EQ(outside.objectIndex, outside.kind == GrabKind::Move ? -1 : 0);
    EXPECT_FALSE(hitTestSelection({a, b}, layout.handles, {200, 300}, 1, false).taken());
}

TEST(SelectionHitTestTest, LassoOrEmptySelectionGrabsNothing)
{
    const FramedObject o = framedObject(AnnotationKind::Stamp, {100, 100, 200, 100});
    const auto layout = layoutSelectionFrame({o}, 1);
    // The same point, the centre, is a move when the last argument is false.
    EXPECT_FALSE(hitTestSelection({o}, layout.handles, {200, 150}, 1, true).taken());
    // The rectangles are still those of a framed object, so an empty selection has to be refused
    // on its own account.
    EXPECT_FALSE(hitTestSelection({}, layout.handles, {200, 150}, 1, false).taken());
}

TEST(SelectionHitTestTest, HandleRectanglesLeftZeroDoNotTakeTouchesAtTheOrigin)
{
    FramedObject line = framedObject(AnnotationKind::Line, {300, 300, 100, 40});
    line.shapeHandles = {{300, 340}, {400, 300}};
    const auto layout = layoutSelectionFrame({line}, 1);
    EXPECT_TRUE(layout.handles.leftbottom.isNull());
    // A null rectangle sits at (0, 0), and with a slop of 20 the point (1, 1) would count as near
    // it if it were not ruled out.
    EXPECT_FALSE(hitTestSelection({line}, layout.handles, {1, 1}, 1, false).taken());
}

TEST(SelectionHitTestTest, TieGoesToTheEarlierCandidate)
{
    const QList<HandleCandidate> candidates{{{0, 0}, 5, GrabKind::Resize}, {{10, 0}, 2, GrabKind::Resize}};
    // The point is 5 units from both candidates, so list order decides and reordering candidates
    // can change what a press does.
    EXPECT_EQ(nearestCandidate(candidates, {5, 0}).identifier, 5);
    EXPECT_EQ(nearestCandidate({}, {5, 0}).kind, GrabKind::None);
}
