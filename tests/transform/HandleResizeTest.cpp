// Handle resizes: line ends straightened, the keep-proportion rule, snapping to the overlay's centre.

#include "transform/HandleResize.h"

#include <gtest/gtest.h>

using namespace transform;
using annotations::AnnotationKind;

TEST(HandleResizeTest, LineEndsStraighten)
{
    struct Row {
        const char *name;
        QPointF end, other, expected;
    };
    const Row rows[] = {
        {"3 points off vertical: exactly above", {103, 0}, {100, 200}, {100, 0}},
        {"3 points off horizontal: level", {300, 197}, {100, 200}, {300, 200}},
        {"near 45 degrees: on the diagonal, about the same length", {100, 104}, {0, 0}, {102.0330, 102.0330}},
        {"near 45 degrees the other way", {-100, 104}, {0, 0}, {-102.0330, 102.0330}},
        {"elsewhere unchanged", {100, 30}, {0, 0}, {100, 30}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QPointF e = straightenedLineEnd(row.end, row.other);
        EXPECT_NEAR(e.x(), row.expected.x(), 1e-3);
        EXPECT_NEAR(e.y(), row.expected.y(), 1e-3);
    }
    EXPECT_EQ(lineEndsBound({10, 10}, {50, 10}), QRectF(10, 10, 40, 1));
}

TEST(HandleResizeTest, KeepProportionRule)
{
    struct Row {
        const char *name;
        AnnotationKind kind;
        bool shift;
        int handle;
        bool keeps;
    };
    const Row rows[] = {
        {"image corner without Shift keeps", AnnotationKind::Stamp, false, 2, true},
        {"image corner with Shift is free", AnnotationKind::Stamp, true, 2, false},
        {"text box corner without Shift is free", AnnotationKind::FreeText, false, 2, false},
        {"form field corner with Shift keeps", AnnotationKind::Widget, true, 0, true},
        {"image side handle without Shift is free", AnnotationKind::Stamp, false, 5, false},
        {"image side handle with Shift keeps", AnnotationKind::Stamp, true, 7, true},
        {"a group's corner keeps", AnnotationKind::Group, false, 2, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(keepsProportion(row.kind, row.shift, row.handle), row.keeps);
    }
}

namespace {

FrameResize cornerTwo(bool keep)
{
    FrameResize r;
    r.start = QRectF(100, 100, 100, 50);
    r.handle = 2;
    r.keepProportion = keep;
    r.overlayHeight = 1000;
    r.recordName = QStringLiteral("a");
    return r;
}

AlignmentIndicatorViews guidesCentredAt(double x)
{
    AlignmentIndicatorViews guides;
    guides.parentView = GuideParent{{0, 0, 2 * x, 1000}, {x, 500}};
    return guides;
}

}  // namespace

TEST(HandleResizeTest, FreeCornerSnapsTheCentreOntoTheOverlaysCentre)
{
    // Pointer at x 304: the rectangle is 204 wide, its centre 202 (2 right of 200): the offset counts
    // twice, the pointer moves 4 left and the centre lands on 200.
    auto guides = guidesCentredAt(200);
    const QRectF r = resizeByFrameHandle(cornerTwo(false), {304, 170}, guides);
    EXPECT_NEAR(r.center().x(), 200, 1e-4);
    EXPECT_NEAR(r.height(), 70, 1e-4);
    EXPECT_TRUE(guides.shouldDrawLine);
    EXPECT_TRUE(guides.otherViews.has_value() && guides.otherViews->isEmpty());
    EXPECT_TRUE(guides.layersLines.isEmpty());

    // 4 off instead: nothing within 3, the pointer is used as it comes.
    auto far = guidesCentredAt(200);
    EXPECT_NEAR(resizeByFrameHandle(cornerTwo(false), {308, 170}, far).right(), 308, 1e-4);
}

TEST(HandleResizeTest, ProportionalCornerSnapMovesThePointerAlongTheDiagonal)
{
    auto guides = guidesCentredAt(200);
    const QRectF r = resizeByFrameHandle(cornerTwo(true), {304, 202}, guides);
    EXPECT_NEAR(r.center().x(), 200, 1e-4);
    EXPECT_NEAR(r.width() / r.height(), 2, 1e-5);
}

TEST(HandleResizeTest, SideHandleWithoutShiftSnapsOnlySideways)
{
    FrameResize side = cornerTwo(false);
    side.handle = 5;
    auto guides = guidesCentredAt(200);
    const QRectF r = resizeByFrameHandle(side, {304, 400}, guides);
    EXPECT_NEAR(r.center().x(), 200, 1e-4);
    EXPECT_EQ(r.height(), 50);
}

TEST(HandleResizeTest, ScalesFollowTheSize)
{
    const auto s = resizedScales({0, 0, 100, 50}, 1, 1, {0, 0, 150, 50});
    EXPECT_FLOAT_EQ(s.first, 1.5f);
    EXPECT_FLOAT_EQ(s.second, 1.0f);
    const auto none = resizedScales({0, 0, 0, 0}, 2, 3, {0, 0, 10, 10});
    EXPECT_FLOAT_EQ(none.first, 2);
}
