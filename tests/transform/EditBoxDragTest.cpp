// The content-edit box: what a drag grabs, resizing, rotation and moves.

#include "transform/EditBoxDrag.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace transform;

namespace {

PDFEditVariables imageBox(const QRectF &bound)
{
    PDFEditVariables box;
    box.view = EditBoxView{};
    box.view->frame = bound;
    box.bound = bound;
    return box;
}

PDFEditVariables textBox(const QRectF &frame)
{
    PDFEditVariables box = imageBox(frame);
    box.view->isTextView = true;
    box.view->isParagraphEditor = true;
    return box;
}

}  // namespace

TEST(EditBoxDragTest, NoOpenEditGrabsNothing)
{
    PDFEditVariables box;
    EditBoxDrag drag;
    EXPECT_FALSE(drag.begin(box, {0, 0}, 1, {}));
}

TEST(EditBoxDragTest, TextBoxHasNoBottomOrRotateHandle)
{
    EditBoxDrag drag;
    auto text = textBox({100, 100, 200, 100});
    // The bottom left corner of a text box (grown by the inset): the nearest remaining candidate.
    ASSERT_TRUE(drag.begin(text, {90, 210}, 1, {}));
    EXPECT_NE(drag.state(), EditBoxDragState::Rotating);
    auto image = imageBox({100, 100, 200, 100});
    ASSERT_TRUE(drag.begin(image, {100, 200}, 1, {}));
    EXPECT_EQ(drag.state(), EditBoxDragState::Rotating);
    ASSERT_TRUE(drag.begin(image, {200, 200}, 1, {}));
    EXPECT_EQ(drag.state(), EditBoxDragState::Expanding);
    EXPECT_EQ(drag.handle(), 7);
}

TEST(EditBoxDragTest, NarrowBoxIsWidenedForHitTesting)
{
    EditBoxDrag drag;
    auto box = imageBox({100, 100, 2, 50});
    ASSERT_TRUE(drag.begin(box, {101, 125}, 1, {}));
    EXPECT_DOUBLE_EQ(drag.originalSize().width(), 12);
}

TEST(EditBoxDragTest, RotationSnapsToFortyFiveDegrees)
{
    EditBoxDrag drag;
    auto box = imageBox({100, 100, 200, 100});
    ASSERT_TRUE(drag.begin(box, {100, 200}, 1, {}));
    const QPointF k(200, 150);
    const QPointF handle = QPointF(100, 200) - k;
    const double a = 44 * M_PI / 180;
    drag.rotate(box, k + QPointF(handle.x() * std::cos(a) - handle.y() * std::sin(a),
                                 handle.x() * std::sin(a) + handle.y() * std::cos(a)));
    EXPECT_NEAR(std::remainder(box.rotationAngle - 45, 360.0), 0, 1e-3);
    EXPECT_TRUE(box.boundChanged);
}

TEST(EditBoxDragTest, MoveIsHeldInsideThePages)
{
    EditBoxDrag drag;
    drag.keepInsidePages = [](const QRectF &r, double) {
        QRectF inside = r;
        if (inside.left() < 0)
            inside.moveLeft(0);
        return inside;
    };
    auto box = imageBox({100, 100, 200, 100});
    ASSERT_TRUE(drag.begin(box, {200, 150}, 1, {}));
    ASSERT_EQ(drag.state(), EditBoxDragState::Moving);
    drag.move(box, {0, 150});
    EXPECT_EQ(box.bound, QRectF(0, 100, 200, 100));
    EXPECT_NEAR(box.view->frame.center().x(), 100, 1e-4);
    EXPECT_NEAR(box.view->frame.center().y(), 150, 1e-4);
}

TEST(EditBoxDragTest, ParagraphEditorKeepsTheHeightItsTextNeeds)
{
    EditBoxDrag drag;
    auto box = textBox({100, 100, 200, 40});
    box.view->lineCount = 3;
    box.view->fittingHeight = [](double width) { return 4000 / width; };
    ASSERT_TRUE(drag.begin(box, {300, 120}, 1, {}));
    ASSERT_EQ(drag.handle(), 5);
    drag.resize(box, {500, 120});
    EXPECT_NEAR(box.view->frame.width(), 400, 1e-4);
    EXPECT_NEAR(box.view->frame.height(), 10, 1e-6);  // 4000 / 400, never below 10
    EXPECT_FALSE(box.view->lineCount.has_value());
    EXPECT_EQ(box.bound, box.view->frame);
}
