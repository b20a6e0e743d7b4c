// The selection frame's layout: handle places and sizes at any zoom, looks and handles per kind.

#include "transform/SelectionFrame.h"

#include <gtest/gtest.h>

using namespace transform;
using annotations::AnnotationKind;

namespace {

// Feeds hand-made objects to layoutSelectionFrame and checks both parts of what comes back: the
// drawable elements per object and one shared set of handle rectangles. object() builds the input,
// handlesOf() and countOf() sort the elements into handles, outlines and white marks, and
// expectRect() compares with a small tolerance. No overlay or store takes part, so the expected
// numbers follow from the bound and the zoom alone. The rectangles describe a single object at a
// time, which matters once several are framed.
FramedObject object(AnnotationKind kind, const QRectF &bound)
{
    FramedObject o;
    // The name is made from the kind, so two objects of one kind, as in the passive test, share a
    // name.
    o.recordName = QStringLiteral("r%1").arg(int(kind));
    o.kind = kind;
    o.bound = bound;
    return o;
}

// A handle number of 0 or more marks a handle; outlines and squares carry a negative one and are
// skipped. The element order is kept, so comparing the list also checks the order of the handles.
QList<int> handlesOf(const FramedElements &framed)
{
    QList<int> handles;
    for (const FrameElement &e : framed.elements)
        if (e.handle >= 0)
            handles.append(e.handle);
    return handles;
}

// Both flags must match exactly: (true, false) counts outlines, (false, true) counts white squares
// and dots.
int countOf(const FramedElements &framed, bool outline, bool white)
{
    int n = 0;
    for (const FrameElement &e : framed.elements)
        if (e.handle < 0 && e.outline == outline && e.whiteFill == white)
            ++n;
    return n;
}

void expectRect(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-4);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-4);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-4);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-4);
}

}  // namespace

TEST(SelectionFrameTest, HandlesSitJustOutsideTheTopAndBottomEdgesAtZoomOne)
{
    const auto layout = layoutSelectionFrame({object(AnnotationKind::Stamp, {10, 10, 100, 50})}, 1);
    // A handle is 27 on a side and touches the edge from outside: its top is 10 - 27 = -17.
    // Sideways it sticks out by 1.5, giving 10 - 1.5 = 8.5 on the left and 110 + 1.5 - 27 = 84.5
    // on the right.
    expectRect(layout.handles.lefttop, {8.5, -17, 27, 27});
    expectRect(layout.handles.righttop, {84.5, -17, 27, 27});
    expectRect(layout.handles.rightbottom, {84.5, 60, 27, 27});
    expectRect(layout.handles.leftbottom, {8.5, 60, 27, 27});
    const FramedElements &framed = layout.objects.first();
    EXPECT_EQ(handlesOf(framed), QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(countOf(framed, true, false), 1);  // outline
    EXPECT_EQ(countOf(framed, false, true), 2);  // bottom and right edge squares
    // Relies on the element order: the outline comes first and the rotate handle last.
    EXPECT_EQ(framed.elements.first().color, QColor(0, 82, 238));
    EXPECT_EQ(framed.elements.last().handleImage, QStringLiteral("b_select_rotate"));
}

TEST(SelectionFrameTest, HandlesAndLinesKeepTheirSizeOnScreenAtZoomTwo)
{
    const auto layout = layoutSelectionFrame({object(AnnotationKind::Stamp, {10, 10, 100, 50})}, 2);
    // Sizes are divided by the zoom so that they look the same on screen: 27 / 2 = 13.5.
    EXPECT_NEAR(layout.handles.lefttop.width(), 13.5, 1e-6);
    const FramedElements &framed = layout.objects.first();
    EXPECT_NEAR(framed.elements[0].lineWidth, 1, 1e-9);
    EXPECT_NEAR(framed.elements[1].path.boundingRect().width(), 5, 1e-9);  // an edge square
}

TEST(SelectionFrameTest, EachKindGetsItsOwnHandles)
{
    struct Row {
        const char *name;
        FramedObject object;
        QList<int> handles;
        int squares;   // white squares and dots
        int outlines;
        bool dashed;
    };
    FramedObject line = object(AnnotationKind::Line, {0, 0, 100, 40});
    // A line is marked at its ends, so these two points give the two dots.
    line.shapeHandles = {{0, 40}, {100, 0}};
    FramedObject editing = object(AnnotationKind::FreeText, {0, 0, 100, 40});
    editing.textEditing = true;
    FramedObject group = object(AnnotationKind::Group, {0, 0, 100, 40});
    group.isGroup = true;
    // Copied from group, so isGroup stays set and isFlashCard alone tells the two rows apart.
    FramedObject card = group;
    card.isFlashCard = true;
    const Row rows[] = {
        {"a line: no outline, handles 0 and 1, a dot per end", line, {0, 1}, 2, 0, false},
        {"a form field: no rotate handle", object(AnnotationKind::Widget, {0, 0, 100, 40}), {0, 1, 2}, 2, 1, false},
        {"a custom stamp: no rotate handle", object(AnnotationKind::CustomStamp, {0, 0, 100, 40}), {0, 1, 2}, 2, 1, false},
        {"a text box being typed in: grey, two handles, no squares", editing, {0, 1}, 0, 1, false},
        {"a plain group: dashed, four handles, no squares", group, {0, 1, 2, 3}, 0, 1, true},
        {"a flash card: solid with squares", card, {0, 1, 2, 3}, 2, 1, false},
        {"a text box: no bottom square", object(AnnotationKind::FreeText, {0, 0, 100, 40}), {0, 1, 2, 3}, 1, 1, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto layout = layoutSelectionFrame({row.object}, 1);
        const FramedElements &framed = layout.objects.first();
        EXPECT_EQ(handlesOf(framed), row.handles);
        EXPECT_EQ(countOf(framed, false, true), row.squares);
        EXPECT_EQ(countOf(framed, true, false), row.outlines);
        // Without an outline the first element is something else, and its dashed flag would prove
        // nothing.
        if (row.outlines) {
            EXPECT_EQ(framed.elements.first().dashed, row.dashed);
        }
    }
}

TEST(SelectionFrameTest, GreyLookUsesTheGreyHandleImages)
{
    FramedObject editing = object(AnnotationKind::FreeText, {0, 0, 100, 40});
    editing.textEditing = true;
    const auto framed = layoutSelectionFrame({editing}, 1).objects.first();
    QStringList images;
    for (const FrameElement &e : framed.elements)
        if (e.handle >= 0)
            images.append(e.handleImage);
    EXPECT_EQ(images, QStringList({"b_select_threedot_gray", "b_select_drag_gray"}));
    EXPECT_EQ(framed.elements.first().color, QColor(Qt::gray));
}

TEST(SelectionFrameTest, FormFieldStillRecordsTheBottomLeftRectangle)
{
    const auto layout = layoutSelectionFrame({object(AnnotationKind::Widget, {10, 10, 100, 50})}, 1);
    // Handle 3 is not drawn for a form field, yet its rectangle is the same as a stamp's. A filled
    // rectangle is therefore no sign that a rotate handle is visible.
    expectRect(layout.handles.leftbottom, {8.5, 60, 27, 27});
}

TEST(SelectionFrameTest, PassiveObjectsGetAGreyOutlineOnlyAndKeepTheActiveHandles)
{
    FramedObject active = object(AnnotationKind::Widget, {10, 10, 100, 50});
    FramedObject passive = object(AnnotationKind::Widget, {300, 10, 100, 50});
    passive.active = false;
    const auto layout = layoutSelectionFrame({active, passive}, 1);
    EXPECT_TRUE(handlesOf(layout.objects[1]).isEmpty());
    EXPECT_EQ(layout.objects[1].elements.size(), 1);
    // The passive object comes last but must not overwrite the rectangles; from its left edge at
    // 300 the x would be 298.5.
    expectRect(layout.handles.lefttop, {8.5, -17, 27, 27});
}

TEST(SelectionFrameTest, TwoObjectsBothFramedAndTheRectanglesHoldTheSecond)
{
    const auto layout = layoutSelectionFrame(
        {object(AnnotationKind::Stamp, {10, 10, 100, 50}), object(AnnotationKind::Circle, {200, 10, 100, 50})}, 1);
    ASSERT_EQ(layout.objects.size(), 2);
    EXPECT_EQ(handlesOf(layout.objects[0]).size(), 4);
    // With both objects active, the later one replaces the rectangles: 200 - 1.5 = 198.5, not 8.5.
    expectRect(layout.handles.lefttop, {198.5, -17, 27, 27});
}

TEST(SelectionFrameTest, NothingSelectedLeavesZeroRectangles)
{
    const auto layout = layoutSelectionFrame({}, 1);
    EXPECT_TRUE(layout.objects.isEmpty());
    EXPECT_EQ(layout.handles, HandleRects());
}

TEST(SelectionFrameTest, TurnedObjectsTurnTheirHandles)
{
    FramedObject turned = object(AnnotationKind::Stamp, {0, 0, 100, 50});
    turned.angle = 90;
    const auto framed = layoutSelectionFrame({turned}, 1).objects.first();
    // Turned 90 degrees about the origin: the far corner lies at (-50, 100).
    const QRectF outline = framed.elements.first().path.boundingRect();
    // A quarter turn takes (x, y) to (-y, x), so the corner (100, 50) goes to (-50, 100).
    EXPECT_NEAR(outline.left(), -50, 1e-3);
    EXPECT_NEAR(outline.bottom(), 100, 1e-3);
    EXPECT_EQ(framed.elements.last().angle, 90);
}
