// Touchpad and touch-screen pinches and rotations of the selection of a real overlay: what is stored,
// and that each gesture is one undo step.

#include "SelectionSessionFixture.h"
#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "overlay/FloatingView.h"
#include "transform/PinchRotateGesture.h"
#include "transform/SelectionTransformSession.h"

#include <QGraphicsScene>

#include <cmath>

using namespace transform;

class PinchRotateGestureTest : public SelectionSessionFixture {
public:
    std::shared_ptr<persistence::Annotation> stamp(const QRectF &bounds) { return add(annotations::kinds::Stamp, bounds); }
    void select(const QList<std::shared_ptr<persistence::Annotation>> &objects)
    {
        QStringList names;
        for (const auto &a : objects)
            names.append(nameOf(a));
        view->setSelection(names);
    }
    void endGestureAndWait()
    {
        endAndWaitThrough([this](auto done) { return gesture->end(done); });
    }

    std::unique_ptr<PinchRotateGesture> gesture;

protected:
    void didOpenSession() override { gesture = std::make_unique<PinchRotateGesture>(*session); }
    void willCloseSession() override { gesture.reset(); }
};

TEST_F(PinchRotateGestureTest, TouchpadRotationTurnsOneObjectSnappedAsOneUndoStep)
{
    auto image = stamp({100, 100, 100, 50});
    open();
    select({image});
    const int rows = historyRows();

    // Touchpads report counter-clockwise degrees: -20 and -23 turn the object 43° clockwise on screen.
    ASSERT_TRUE(gesture->touchpadRotate(-20, {150, 125}));
    ASSERT_TRUE(gesture->touchpadRotate(-23, {150, 125}));
    EXPECT_DOUBLE_EQ(gesture->angle(), 43);
    EXPECT_FLOAT_EQ(image->rotateAngle().value_or(0), 0) << "nothing is saved while the fingers turn";
    endGestureAndWait();

    EXPECT_FLOAT_EQ(stored(image)->rotateAngle().value_or(0), 45) << "one object snaps to 45°";
    EXPECT_EQ(historyRows(), rows + 1);
    EXPECT_FALSE(gesture->isActive());
    EXPECT_FALSE(session->isRunning());
    ASSERT_TRUE(history->undo(noteName(), main()));
    settle();
    EXPECT_FLOAT_EQ(stored(image)->rotateAngle().value_or(0), 0);
}

TEST_F(PinchRotateGestureTest, TouchpadZoomStepsMultiply)
{
    auto image = stamp({100, 100, 100, 50});
    open();
    select({image});
    ASSERT_TRUE(gesture->touchpadZoom(0.25, {150, 125}));
    ASSERT_TRUE(gesture->touchpadZoom(0.6, {150, 125}));  // 1.25 × 1.6 = 2
    ASSERT_TRUE(gesture->touchpadZoom(-1.5, {150, 125})) << "a step past nothing is left out";
    EXPECT_DOUBLE_EQ(gesture->zoom(), 2);
    endGestureAndWait();
    EXPECT_EQ(annotations::boundRect(*stored(image)).size(), QSizeF(200, 100));
}

TEST_F(PinchRotateGestureTest, TwoFingersTurnAndSpreadTwoObjectsWithoutSnapping)
{
    auto left = stamp({100, 100, 100, 50});
    auto right = stamp({400, 100, 100, 50});
    open();
    select({left, right});
    const int rows = historyRows();

    const QPointF centre(300, 125);
    auto finger = [&](double degrees, double radius) {
        const double a = degrees * M_PI / 180;
        return QPointF(std::cos(a), std::sin(a)) * radius;
    };
    ASSERT_TRUE(gesture->fingers(centre - finger(0, 50), centre + finger(0, 50)));
    // Turned clockwise on screen through 170° and on to 200°: no jump where the direction wraps.
    for (double degrees : {10.0, 90.0, 170.0, 200.0})
        ASSERT_TRUE(gesture->fingers(centre - finger(degrees, 50), centre + finger(degrees, 50)));
    EXPECT_NEAR(gesture->angle(), 200, 1e-9);
    ASSERT_TRUE(gesture->fingers(centre - finger(33, 100), centre + finger(33, 100)));
    EXPECT_NEAR(gesture->angle(), 33, 1e-9);
    EXPECT_NEAR(gesture->zoom(), 2, 1e-9);
    endGestureAndWait();

    EXPECT_NEAR(stored(left)->rotateAngle().value_or(0), 33, 1e-4) << "two objects are not snapped";
    EXPECT_NEAR(stored(right)->rotateAngle().value_or(0), 33, 1e-4);
    EXPECT_NEAR(annotations::boundRect(*left).width(), 200, 1e-3);
    EXPECT_EQ(historyRows(), rows + 1);
}

TEST_F(PinchRotateGestureTest, WithoutASelectionTheCanvasKeepsTheGesture)
{
    stamp({100, 100, 100, 50});
    open();
    EXPECT_FALSE(gesture->touchpadRotate(-10, {150, 125}));
    EXPECT_FALSE(gesture->touchpadZoom(0.1, {150, 125}));
    EXPECT_FALSE(gesture->fingers({100, 100}, {200, 100}));
    EXPECT_FALSE(gesture->isActive());
    EXPECT_FALSE(gesture->end());
}

TEST_F(PinchRotateGestureTest, AMouseDragOfTheSelectionKeepsItToItself)
{
    auto image = stamp({100, 100, 100, 50});
    open();
    select({image});
    session->refreshSelectionFrame(1);
    ASSERT_TRUE(session->beginDrag({150, 125}, 1));
    EXPECT_FALSE(gesture->touchpadRotate(-10, {150, 125}));
    EXPECT_FALSE(gesture->end());
    std::optional<bool> saved;
    ASSERT_TRUE(session->end([&](const persistence::Result<void> &r) { saved = r.ok(); }));
    ASSERT_TRUE(test::spinUntil([&] { return saved.has_value(); }));
}
