// Where new objects go: the start point and clamps of each kind, the column of repeats, the image's
// placed size and the six shapes.

#include "overlay/NewObjectPlacement.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/MyCustomShape.h"

#include <gtest/gtest.h>

using namespace overlay;

namespace {

AdditionView viewOf(const QRectF &visible, const QSizeF &overlay = QSizeF(612, 7920))
{
    AdditionView view;
    view.visible = visible;
    view.overlay = overlay;
    return view;
}

NewObjectRequest requestOf(NewObjectKind kind, std::optional<QPointF> point = std::nullopt, QSizeF size = {})
{
    NewObjectRequest request;
    request.kind = kind;
    request.point = point;
    request.size = size;
    return request;
}

}  // namespace

TEST(NewObjectPlacement, EachKindStartsAtTheVisibleCentreOrItsPointWithItsOwnRectangle)
{
    const AdditionView view = viewOf(QRectF(0, 1000, 612, 600));  // centre (306, 1300)
    struct Case {
        NewObjectRequest request;
        QRectF rect;
    };
    NewObjectRequest caller = requestOf(NewObjectKind::CallerFilled, std::nullopt, QSizeF(200, 80));
    caller.leftOffset = 100;
    const Case cases[] = {
        {requestOf(NewObjectKind::TextBox), QRectF(306 - 125, 1275, 250, 50)},
        {requestOf(NewObjectKind::TextBox, QPointF(50, 10)), QRectF(-75, 0, 250, 50)},  // kept inside the top
        {requestOf(NewObjectKind::Shape), QRectF(256, 1250, 100, 100)},
        {requestOf(NewObjectKind::Shape, QPointF(400, 1100)), QRectF(350, 1050, 100, 100)},
        {requestOf(NewObjectKind::Image, std::nullopt, QSizeF(300, 100)), QRectF(156, 1250, 300, 100)},
        {caller, QRectF(206, 1260, 200, 80)},
    };
    for (const Case &c : cases) {
        CentreWalk walk;
        EXPECT_EQ(placeNewObject(c.request, view, walk).rect, c.rect) << int(c.request.kind);
    }
    // The text box start without a point clamps to the overlay and rises by half the keyboard.
    AdditionView keyboard = view;
    keyboard.keyboardHeight = 300;
    CentreWalk walk;
    EXPECT_EQ(placeNewObject(requestOf(NewObjectKind::TextBox), keyboard, walk).rect, QRectF(181, 1125, 250, 50));
    // A shape on an overlay smaller than 100 points fills it.
    CentreWalk small;
    EXPECT_EQ(placeNewObject(requestOf(NewObjectKind::Shape), viewOf(QRectF(0, 0, 90, 80), QSizeF(90, 80)), small).rect,
              QRectF(0, 0, 90, 80));
}

TEST(NewObjectPlacement, RepeatsStepDownAColumnAndWrapToTheTop)
{
    AdditionView view = viewOf(QRectF(0, 0, 612, 400));  // centre (306, 200)
    view.topInset = 30;
    view.bottomInset = 20;
    CentreWalk walk;
    EXPECT_EQ(placeNewObject(requestOf(NewObjectKind::TextBox), view, walk).point, QPointF(306, 200));
    EXPECT_EQ(placeNewObject(requestOf(NewObjectKind::TextBox), view, walk).point, QPointF(306, 215));
    EXPECT_EQ(placeNewObject(requestOf(NewObjectKind::Shape), view, walk).point, QPointF(306, 230)) << "kinds share the walk";
    // Shapes keep 100 free above the lower limit 400 - 100 - 20 = 280: 245, 260, 275, then the top.
    for (double y : {245.0, 260.0, 275.0, 30.0})
        EXPECT_EQ(placeNewObject(requestOf(NewObjectKind::Shape), view, walk).point, QPointF(306, y));
    // Caller-filled repeats with noStep land on the previous point; a scroll of 3 points starts again.
    NewObjectRequest stamp = requestOf(NewObjectKind::CallerFilled, std::nullopt, QSizeF(100, 40));
    stamp.noStep = true;
    const QPointF before = placeNewObject(stamp, view, walk).point;
    EXPECT_EQ(placeNewObject(stamp, view, walk).point, before);
    view.visible.translate(0, 3);
    EXPECT_EQ(placeNewObject(requestOf(NewObjectKind::Shape), view, walk).point, QPointF(306, 203));
    // A shape with a point goes there, while the walk follows the centre.
    EXPECT_EQ(placeNewObject(requestOf(NewObjectKind::Shape, QPointF(10, 10)), view, walk).point, QPointF(10, 10));
    EXPECT_EQ(placeNewObject(requestOf(NewObjectKind::Shape), view, walk).point, QPointF(306, 233));
}

TEST(NewObjectPlacement, ImagesTakeSeventyPercentOfTheWidthOrHalfSizeWhenPasted)
{
    struct Case {
        QSizeF image;
        double overlayWidth;
        double scale;
        QSizeF placed;
    };
    const Case cases[] = {
        {QSizeF(2048, 512), 1000, 1.0, QSizeF(700, 175)},
        {QSizeF(2048, 512), 1000, 0.5, QSizeF(1024, 256)},  // fit about 0.34, above 0.2
        {QSizeF(100, 50), 1000, 1.0, QSizeF(700, 350)},     // small images are enlarged
        {QSizeF(2048, 2048), 400, 0.5, QSizeF(280, 280)},   // fit about 0.14: half size is not used
    };
    for (const Case &c : cases) {
        const QSizeF placed = placedImageSize(c.image, c.overlayWidth, c.scale);
        EXPECT_NEAR(placed.width(), c.placed.width(), 0.01) << c.image.width() << " at " << c.scale;
        EXPECT_NEAR(placed.height(), c.placed.height(), 0.01);
    }
}

TEST(NewObjectPlacement, TheSixShapes)
{
    namespace kinds = annotations::kinds;
    using annotations::ShapeType;
    const std::pair<QString, ShapeType> expected[] = {
        {kinds::Square, ShapeType::kRectangle}, {kinds::RoundRect, ShapeType::kRoundRect},
        {kinds::Circle, ShapeType::kCircle},    {kinds::Line, ShapeType::kLine},
        {kinds::Triangle, ShapeType::kRightTriangle}, {kinds::Bubble, ShapeType::kBubble},
    };
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(shapeChoice(i).has_value());
        EXPECT_EQ(shapeChoice(i)->type, expected[i].first);
        EXPECT_EQ(shapeChoice(i)->shapeType, int(expected[i].second));
    }
    EXPECT_FALSE(shapeChoice(6));
    EXPECT_FALSE(shapeChoice(-1));
}
