/*
 * Checks constraint-style layout for plain widgets. solveConstraints is tested first as a pure
 * function from constraints, current geometry and direction to a rectangle. The fixture tests then
 * pin or align a real subview and change its surroundings, expecting the geometry to follow
 * without another call, while the returned handles read and change the live constraints. Safe area
 * insets are covered last.
 */
#include "ui/components/helpers/LayoutHelpers.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace components {

namespace {

using A = LayoutAttribute;

TEST(SolveConstraints, OpenSidesKeepTheCurrentGeometry)
{
    const QRectF container(0, 0, 200, 100);
    const QRectF current(5, 6, 30, 20);
    struct Case {
        const char *name;
        std::vector<ResolvedConstraint> constraints;
        Qt::LayoutDirection direction;
        QRectF expected;
    };
    // Each entry holds an attribute, the rectangle it refers to and a constant; sizes use the
    // constant alone. "Trailing and width" puts the right edge at 200 - 10 = 190 and the left at
    // 190 - 50 = 140. Right to left, leading is the right edge and the constants change direction:
    // the edges become 200 - 10 = 190 and 0 + 20 = 20, so the width is 170. When edges cross, the
    // left one holds and the width is 0.
    const Case cases[] = {
        {"all four edges inset by 8",
         {{A::Leading, container, 8},
          {A::Top, container, 8},
          {A::Trailing, container, -8},
          {A::Bottom, container, -8}},
         Qt::LeftToRight,
         {8, 8, 184, 84}},
        {"nothing", {}, Qt::LeftToRight, current},
        {"leading only", {{A::Leading, container, 10}}, Qt::LeftToRight, {10, 6, 30, 20}},
        {"trailing and width",
         {{A::Trailing, container, -10}, {A::Width, {}, 50}},
         Qt::LeftToRight,
         {140, 6, 50, 20}},
        {"bottom and height",
         {{A::Bottom, container, 0}, {A::Height, {}, 40}},
         Qt::LeftToRight,
         {5, 60, 30, 40}},
        {"width and height only", {{A::Width, {}, 70}, {A::Height, {}, 10}}, Qt::LeftToRight, {5, 6, 70, 10}},
        {"leading right to left",
         {{A::Leading, container, 10}, {A::Width, {}, 50}},
         Qt::RightToLeft,
         {140, 6, 50, 20}},
        {"both edges right to left",
         {{A::Leading, container, 10}, {A::Trailing, container, -20}},
         Qt::RightToLeft,
         {20, 6, 170, 20}},
        {"edges crossing give no width",
         {{A::Leading, container, 150}, {A::Trailing, container, -100}},
         Qt::LeftToRight,
         {150, 6, 0, 20}},
        {"negative size is none", {{A::Width, {}, -5}}, Qt::LeftToRight, {5, 6, 0, 20}},
        {"anchored to another rectangle",
         {{A::Leading, QRectF(30, 40, 10, 10), 5}, {A::Trailing, QRectF(100, 0, 20, 5), 0}},
         Qt::LeftToRight,
         {35, 6, 85, 20}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(solveConstraints(c.constraints, current, c.direction), c.expected) << c.name;
}

class LayoutHelpersTest : public ::testing::Test {
protected:
    // Shown: hidden widgets hold their resize and move events back until they appear.
    LayoutHelpersTest()
    {
        container.resize(200, 100);
        container.show();
    }

    QWidget container;
    // Created before the constructor body runs, so showing the container shows it too. The
    // container owns it.
    QWidget *subview = new QWidget(&container);
};

TEST_F(LayoutHelpersTest, PinnedSubviewFollowsItsContainer)
{
    const PinnedEdges edges = pinSubview(subview, 8, 8, -8, -8);
    EXPECT_EQ(subview->geometry(), QRect(8, 8, 184, 84));

    container.resize(300, 200);
    EXPECT_EQ(subview->geometry(), QRect(8, 8, 284, 184));

    ASSERT_TRUE(edges.top.isValid());
    EXPECT_EQ(edges.top.attribute(), A::Top);
    EXPECT_EQ(edges.trailing.constant(), -8);
    // The handle changes the constraint in place and lays out again at once: with the bottom edge
    // at 200 - 8 = 192, a top of 50 leaves a height of 142.
    edges.top.setConstant(50);
    EXPECT_EQ(subview->geometry(), QRect(8, 50, 284, 142));
}

TEST_F(LayoutHelpersTest, LaterConstraintOnAnEdgeReplacesTheEarlier)
{
    const LayoutConstraint first = pinSubviewLeading(subview, 10);
    pinSubviewLeading(subview, 30);
    setSubviewWidth(subview, 40);
    EXPECT_EQ(subview->geometry().x(), 30);
    EXPECT_EQ(first.constant(), 30) << "both handles name the one leading constraint";
}

TEST_F(LayoutHelpersTest, DimensionsTakeOnlyWidthOrHeight)
{
    // Top is an edge, not a size, so nothing is set and the handle is invalid.
    EXPECT_FALSE(setSubviewDimension(subview, A::Top, 10).isValid());
    pinSubviewTrailing(subview, -5);
    pinSubviewBottom(subview, -5);
    setSubviewWidth(subview, 20);
    setSubviewHeight(subview, 30);
    // The right edge is 200 - 5 = 195 and the bottom 100 - 5 = 95; taking off the size of 20 by 30
    // gives (175, 65).
    EXPECT_EQ(subview->geometry(), QRect(175, 65, 20, 30));
}

TEST_F(LayoutHelpersTest, LeadingAndTrailingFollowTheLayoutDirection)
{
    pinSubviewLeading(subview, 10);
    setSubviewWidth(subview, 50);
    EXPECT_EQ(subview->geometry().x(), 10);
    container.setLayoutDirection(Qt::RightToLeft);
    // The same constraints now count from the right: 200 - 10 - 50 = 140.
    EXPECT_EQ(subview->geometry().x(), 140);
}

TEST_F(LayoutHelpersTest, AlignedViewFollowsItsSibling)
{
    auto *other = new QWidget(&container);
    other->setGeometry(30, 0, 100, 20);
    other->show();
    alignSubviewLeading(subview, other, 5);
    alignSubviewTrailing(subview, other);
    // The sibling starts at 30 and the offset is 5. Moving it to 60 later gives 65, so its move
    // events matter as well as the container's resizes.
    EXPECT_EQ(subview->geometry().left(), 35);
    EXPECT_EQ(subview->geometry().right(), other->geometry().right());

    other->move(60, 0);
    EXPECT_EQ(subview->geometry().left(), 65);
    EXPECT_FALSE(alignSubviewLeading(subview, nullptr, 0).isValid());
}

TEST_F(LayoutHelpersTest, ConstraintsEndWithTheirSubview)
{
    const LayoutConstraint top = pinSubviewTop(subview, 4);
    EXPECT_TRUE(top.isValid());
    delete subview;
    EXPECT_FALSE(top.isValid());
    LayoutConstraint(top).setConstant(9);  // harmless
    // The container outlives the subview, so this resize must not touch the deleted widget.
    container.resize(50, 50);
    EXPECT_FALSE(pinSubviewTop(nullptr, 1).isValid());
}

TEST_F(LayoutHelpersTest, MovingToAnotherParentFollowsTheNewOne)
{
    pinSubview(subview, 0, 0, 0, 0);
    QWidget other;
    other.resize(40, 30);
    other.show();
    // The old container is no longer followed. The subview now belongs to other and is deleted
    // with it when the test ends.
    subview->setParent(&other);
    EXPECT_EQ(subview->geometry(), QRect(0, 0, 40, 30));
    other.resize(60, 50);
    EXPECT_EQ(subview->geometry(), QRect(0, 0, 60, 50));
}

TEST(SafeAreaInsets, CountOnlyWhatLiesOutsideTheAvailableArea)
{
    const QRectF available(0, 30, 1920, 1000);  // a 30-point panel above, 50 below
    struct Case {
        QRectF window;
        VerticalInsets expected;
    };
    // The available area spans y 30 to 1030. A window from 10 to 1070 sticks out by 20 above and
    // 40 below; one wholly inside has no insets.
    const Case cases[] = {
        {{100, 100, 800, 600}, {0, 0}},
        {{0, 0, 1920, 1080}, {30, 50}},
        {{0, 10, 800, 1060}, {20, 40}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(safeAreaInsets(c.window, available), c.expected);
}

TEST(WindowSafeAreaInsets, AShownWindowHasInsets)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    const auto insets = windowSafeAreaInsets();
    ASSERT_TRUE(insets.has_value());
    // Zero is allowed, since the window may lie wholly within the available area.
    EXPECT_GE(insets->top, 0);
    EXPECT_GE(insets->bottom, 0);
}

}  // namespace

}  // namespace components
