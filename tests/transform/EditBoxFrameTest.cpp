// The frame of the content-edit box: its look, squares and handles while typing, for a paragraph and
// for an image.

#include "transform/EditBoxFrame.h"

#include <gtest/gtest.h>

using namespace transform;

namespace {

PDFEditVariables editBox(const QRectF &rect, bool text, double angle = 0)
{
    PDFEditVariables box;
    box.view = EditBoxView{};
    box.view->isTextView = text;
    box.view->frame = text ? rect : QRectF(0, 0, 5, 5);  // an image's frame plays no part
    box.bound = text ? QRectF(0, 0, 5, 5) : rect;        // a text view's bound plays no part
    box.rotationAngle = angle;
    return box;
}

struct Drawn {
    int handlesShown = 0;  // bit i: handle i drawn
    int squares = 0;
    QColor colour;
};

Drawn drawn(const SelectionFrameLayout &layout)
{
    Drawn d;
    for (const FrameElement &e : layout.objects.value(0).elements) {
        if (e.handle >= 0)
            d.handlesShown |= 1 << e.handle;
        else if (!e.outline)
            ++d.squares;
        else
            d.colour = e.color;
    }
    return d;
}

// The corners are worked out in single precision.
void expectNearRect(const QRectF &actual, const QRectF &expected, const char *why)
{
    EXPECT_NEAR(actual.left(), expected.left(), 1e-3) << why;
    EXPECT_NEAR(actual.top(), expected.top(), 1e-3) << why;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-3) << why;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-3) << why;
}

}  // namespace

TEST(EditBoxFrameTest, LookSquaresAndHandlesFollowWhatIsEdited)
{
    struct Row {
        const char *why;
        bool text, typing;
        int handles, squares;
        QColor colour;
        bool bottomLeftRect;
    } rows[] = {
        {"a paragraph while typing: grey, handles 0 and 1, no squares", true, true, 0b0011, 0, QColor(Qt::gray), false},
        {"a paragraph not typed in: blue, right square, handles 0 to 2", true, false, 0b0111, 1, selectionFrameColor(), true},
        {"an image: blue, both squares, all four handles", false, false, 0b1111, 2, selectionFrameColor(), true},
    };
    for (const Row &row : rows) {
        const SelectionFrameLayout layout = layoutEditBoxFrame(editBox({100, 100, 200, 80}, row.text), row.typing, 1);
        ASSERT_EQ(layout.objects.size(), 1) << row.why;
        const Drawn d = drawn(layout);
        EXPECT_EQ(d.handlesShown, row.handles) << row.why;
        EXPECT_EQ(d.squares, row.squares) << row.why;
        EXPECT_EQ(d.colour, row.colour) << row.why;
        EXPECT_FALSE(layout.handles.lefttop.isEmpty()) << row.why;
        EXPECT_EQ(!layout.handles.leftbottom.isEmpty(), row.bottomLeftRect) << row.why;
    }
}

TEST(EditBoxFrameTest, ATextViewIsFramedTenPointsOutAndAnImageOnItsBound)
{
    const auto paragraph = layoutEditBoxFrame(editBox({100, 100, 200, 80}, true), true, 1);
    expectNearRect(paragraph.objects[0].elements[0].path.boundingRect(), {90, 90, 220, 100}, "grown by the inset");
    EXPECT_EQ(paragraph.objects[0].elements[0].lineWidth, 1);
    const auto image = layoutEditBoxFrame(editBox({100, 100, 200, 80}, false), false, 2);
    expectNearRect(image.objects[0].elements[0].path.boundingRect(), {100, 100, 200, 80}, "the bound itself");
    EXPECT_EQ(image.objects[0].elements[0].lineWidth, 1) << "2 points on screen at zoom 2";
    EXPECT_EQ(image.handles.lefttop.size(), QSizeF(13.5, 13.5));
}

TEST(EditBoxFrameTest, AnImageTurnsItsFrameAndHandles)
{
    const auto turned = layoutEditBoxFrame(editBox({100, 100, 200, 80}, false, 90), false, 1);
    // A quarter turn about the origin lays the box to the left of it, downwards.
    expectNearRect(turned.objects[0].elements[0].path.boundingRect(), {20, 100, 80, 200}, "a quarter turn");
    for (const FrameElement &e : turned.objects[0].elements) {
        if (!e.outline) {
            EXPECT_EQ(e.angle, 90);
        }
    }
}

TEST(EditBoxFrameTest, NoOpenEditDrawsNothing)
{
    const auto layout = layoutEditBoxFrame(PDFEditVariables{}, false, 1);
    EXPECT_TRUE(layout.objects.isEmpty());
    EXPECT_EQ(layout.handles, HandleRects{});
}
