/*
 * Checks how Qt's tablet, mouse and touch events become pointer samples, and that these samples
 * reach gesture recognisers. The first test covers the geometry alone, turning a pen's two tilts
 * into altitude and azimuth. The conversion tests then call the sample functions directly with
 * handmade events and a fixed timestamp. The last two send events through a widget with a gesture
 * filter, whose recogniser delegate records the input it is offered. Expected angles are written
 * in degrees and the samples hold radians, so the comparisons convert between them.
 */
#include "platform/ui/PointerSample.h"
#include "PointingDevices.h"
#include "platform/ui/GestureEventFilter.h"
#include "platform/ui/PanGestureRecognizer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

using namespace ui;

namespace {

// Radians in one degree: multiply to get radians, divide to get degrees.
constexpr double kDegree = std::numbers::pi / 180;

QPointingDevice *penDevice()
{
    return testsupport::pointingDevice(QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen);
}

// Local and global position are the same point, and the tilts are narrowed to float as the event's
// constructor takes them, so angles derived from them are compared to within 1e-6. A move has no
// button that changed but keeps the left one held; a release names the left button and holds none.
QTabletEvent tabletEvent(QEvent::Type type, const QPointingDevice *dev, QPointF at, double pressure,
                         double xTilt, double yTilt, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QTabletEvent(type, dev, at, at, pressure, float(xTilt), float(yTilt), 0, 0, 0, modifiers,
                        type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                        type == QEvent::TabletRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton));
}

// The tilts a pen leaning `lean` degrees from upright towards `direction` (degrees, 0 along +x, 90
// along +y) reports: each is the pen's angle to the normal seen in one coordinate plane.
std::pair<double, double> tiltsOfLean(double lean, double direction)
{
    // At height 1 the pen's end lies tan(lean) away from the foot. That distance is split along x
    // and y, and each part is turned back into an angle. A lean of 45 towards 45 gives
    // atan(0.7071), about 35.26 degrees, for both tilts. The lean must stay below 90, where the
    // tangent has no value.
    const double t = std::tan(lean * kDegree);
    return {std::atan(t * std::cos(direction * kDegree)) / kDegree,
            std::atan(t * std::sin(direction * kDegree)) / kDegree};
}

}  // namespace

TEST(PenOrientation, TiltsBecomeAltitudeAndAzimuth)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double xTilt, yTilt;
        // Altitude is measured up from the surface, so upright is 90 and flat is 0. Azimuth starts
        // at +x and grows towards +y, which points down the screen.
        double altitude, azimuth;  // degrees
    } cases[] = {
        {0, 0, 90, 0},                   // upright: azimuth undefined, 0
        {30, 0, 60, 0},                  // leaning right
        {-30, 0, 60, 180},               // leaning left
        {0, 30, 60, 90},                 // leaning towards the user (down the screen)
        {0, -45, 45, 270},               // leaning away from the user
        {45, 45, 35.2643896827547, 45},  // the far end over the diagonal: d = (1/2, 1/2, 1/2)
        {-60, 60, 22.2076542985965, 135},
        {90, 0, 0, 0},  // flat
        {0, 90, 0, 90},
        {120, 0, 0, 0},     // beyond the range: clamped to flat
        {nan, 30, 60, 90},  // a tilt that is no number counts as 0
        {1e-9, 0, 90, 0},   // the tiniest lean still has a direction
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "xTilt " << c.xTilt << " yTilt " << c.yTilt);
        const PenOrientation o = penOrientationFromTilt(c.xTilt, c.yTilt);
        EXPECT_NEAR(o.altitude / kDegree, c.altitude, 1e-9);
        EXPECT_NEAR(o.azimuth / kDegree, c.azimuth, 1e-9);
        // The azimuth must lie in [0, 2π). An arctangent gives -90 degrees for a lean away from
        // the user, where 270 is wanted, and a result rounded up to a full turn would be refused
        // by the recording reader.
        EXPECT_GE(o.azimuth, 0);
        EXPECT_LT(o.azimuth, 2 * std::numbers::pi);
    }

    // A pen leaning by a known angle in a known direction, seen through the tilts it reports.
    for (const double lean : {5.0, 35.0, 60.0, 85.0}) {
        // 359.5 lies just short of the wrap, where an azimuth left negative would come out as
        // -0.5.
        for (const double direction : {0.0, 45.0, 100.0, 200.0, 315.0, 359.5}) {
            SCOPED_TRACE(testing::Message() << "lean " << lean << " towards " << direction);
            const auto [xTilt, yTilt] = tiltsOfLean(lean, direction);
            const PenOrientation o = penOrientationFromTilt(xTilt, yTilt);
            // A round trip: the helper turns lean and direction into tilts, and the function under
            // test has to recover both. A lean of 35 must give an altitude of 55.
            EXPECT_NEAR(o.altitude / kDegree, 90 - lean, 1e-9);
            EXPECT_NEAR(o.azimuth / kDegree, direction, 1e-9);
        }
    }
}

TEST(PointerSampleConversion, TabletEventsCarryPressureTiltAndTheEraserEnd)
{
    // The timestamp is handed in by the caller, and the sample must carry exactly that number.
    const auto pressed = sampleFromTabletEvent(
        tabletEvent(QEvent::TabletPress, penDevice(), {12.5, 30.25}, 0.75, 30, 0, Qt::ShiftModifier),
        123456789);
    EXPECT_EQ(pressed.phase, PointerPhase::Began);
    EXPECT_EQ(pressed.type, PointerType::Pen);
    EXPECT_EQ(pressed.id, 0);
    EXPECT_EQ(pressed.position, QPointF(12.5, 30.25));
    EXPECT_DOUBLE_EQ(pressed.pressure, 0.75);
    EXPECT_NEAR(pressed.altitude, 60 * kDegree, 1e-6);  // the tilts arrive as floats
    EXPECT_NEAR(pressed.azimuth, 0, 1e-6);
    EXPECT_EQ(pressed.timestamp, 123456789);
    EXPECT_EQ(pressed.modifiers, Qt::ShiftModifier);
    EXPECT_FALSE(pressed.coalesced);
    EXPECT_FALSE(pressed.predicted);

    // The device is a stylus like the pen; only its pointer type tells the eraser end apart.
    QPointingDevice *eraser =
        testsupport::pointingDevice(QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Eraser);
    const auto moved = sampleFromTabletEvent(tabletEvent(QEvent::TabletMove, eraser, {1, 2}, 0.2, 0, -20), 5);
    EXPECT_EQ(moved.phase, PointerPhase::Moved);
    EXPECT_EQ(moved.type, PointerType::Eraser);
    // A tilt of -20 along y alone leans away from the user, which is 270 degrees whatever the size
    // of the lean.
    EXPECT_NEAR(moved.azimuth, 270 * kDegree, 1e-6);

    const auto released =
        sampleFromTabletEvent(tabletEvent(QEvent::TabletRelease, penDevice(), {1, 2}, 0, 0, 0), 6);
    EXPECT_EQ(released.phase, PointerPhase::Ended);
    EXPECT_EQ(released.pressure, 0);
    // Compared exactly, not nearly: two zero tilts must give the upright constant itself.
    EXPECT_EQ(released.altitude, kUprightAltitude);
}

// A mouse measures neither force nor tilt, so pressure is 1 while a button is held and 0
// otherwise, and the orientation is upright. A double click starts a new contact like a press. The
// pointer type comes from the device behind the event, so a mouse event from a touch screen counts
// as touch.
TEST(PointerSampleConversion, MouseEventsArePressedUprightSamplesOfTheirDevice)
{
    QPointingDevice *mouse =
        testsupport::pointingDevice(QInputDevice::DeviceType::Mouse, QPointingDevice::PointerType::Generic);
    QPointingDevice *screen = testsupport::pointingDevice(QInputDevice::DeviceType::TouchScreen,
                                                          QPointingDevice::PointerType::Finger);
    const struct {
        const char *name;
        QEvent::Type type;
        Qt::MouseButtons buttons;
        const QPointingDevice *device;
        PointerPhase phase;
        double pressure;
        PointerType pointer;
    } cases[] = {
        {"press", QEvent::MouseButtonPress, Qt::LeftButton, mouse, PointerPhase::Began, 1,
         PointerType::Mouse},
        {"drag", QEvent::MouseMove, Qt::LeftButton, mouse, PointerPhase::Moved, 1, PointerType::Mouse},
        {"hover", QEvent::MouseMove, Qt::NoButton, mouse, PointerPhase::Moved, 0, PointerType::Mouse},
        {"release", QEvent::MouseButtonRelease, Qt::NoButton, mouse, PointerPhase::Ended, 0,
         PointerType::Mouse},
        {"double click", QEvent::MouseButtonDblClick, Qt::LeftButton, mouse, PointerPhase::Began, 1,
         PointerType::Mouse},
        {"from a touch screen", QEvent::MouseButtonPress, Qt::LeftButton, screen, PointerPhase::Began, 1,
         PointerType::Touch},
        {"from a pen", QEvent::MouseMove, Qt::LeftButton, penDevice(), PointerPhase::Moved, 1,
         PointerType::Pen},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The global position differs from the local one, so a conversion that took the wrong one
        // would fail. The left button is named as the changed one in all cases, even for the
        // hover, so pressure can only be right if it follows the held buttons.
        const QMouseEvent event(c.type, QPointF(7, 8), QPointF(107, 108), Qt::LeftButton, c.buttons,
                                Qt::ControlModifier | Qt::AltModifier, c.device);
        const PointerSample sample = sampleFromMouseEvent(event, 42);
        EXPECT_EQ(sample.phase, c.phase);
        EXPECT_EQ(sample.type, c.pointer);
        EXPECT_EQ(sample.pressure, c.pressure);
        EXPECT_EQ(sample.position, QPointF(7, 8));
        EXPECT_EQ(sample.altitude, kUprightAltitude);
        EXPECT_EQ(sample.azimuth, 0);
        EXPECT_EQ(sample.timestamp, 42);
        EXPECT_EQ(sample.modifiers, Qt::ControlModifier | Qt::AltModifier);
    }
}

// Two fingers with the IDs 3 and 7 go down, then one rests while the other lifts, and at last the
// touch is cancelled. The IDs differ from the list positions, so an index passed off as an ID
// would show.
TEST(PointerSampleConversion, TouchEventsGiveOneSamplePerChangedFinger)
{
    QPointingDevice *screen = testsupport::pointingDevice(QInputDevice::DeviceType::TouchScreen,
                                                          QPointingDevice::PointerType::Finger);
    const QTouchEvent begin(QEvent::TouchBegin, screen, Qt::NoModifier,
                            {QEventPoint(3, QEventPoint::State::Pressed, {10, 20}, {10, 20}),
                             QEventPoint(7, QEventPoint::State::Pressed, {50, 60}, {50, 60})});
    const auto began = samplesFromTouchEvent(begin, 100);
    // Stops the test on a wrong count, since the elements are read by index next.
    ASSERT_EQ(began.size(), 2);
    // Positions are not checked here: Qt fills a point's widget position only when it delivers a real
    // touch, and QEventPoint's public constructor leaves it at the origin.
    EXPECT_EQ(began[0].id, 3);
    EXPECT_EQ(began[1].id, 7);
    for (const PointerSample &s : began) {
        EXPECT_EQ(s.phase, PointerPhase::Began);
        EXPECT_EQ(s.type, PointerType::Touch);
        EXPECT_EQ(s.pressure, 1);  // the device measures none
        EXPECT_EQ(s.altitude, kUprightAltitude);
        EXPECT_EQ(s.timestamp, 100);
    }

    // A finger that did not move gives nothing; one lifted gives its end.
    const QTouchEvent update(QEvent::TouchUpdate, screen, Qt::MetaModifier,
                             {QEventPoint(3, QEventPoint::State::Stationary, {10, 20}, {10, 20}),
                              QEventPoint(7, QEventPoint::State::Released, {55, 66}, {55, 66})});
    const auto changed = samplesFromTouchEvent(update, 200);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0].id, 7);
    EXPECT_EQ(changed[0].phase, PointerPhase::Ended);
    // A lifted finger no longer presses, so its pressure falls from 1 to 0.
    EXPECT_EQ(changed[0].pressure, 0);
    EXPECT_EQ(changed[0].modifiers, Qt::MetaModifier);

    // The finger is stationary here as well, but a cancel ends the whole touch sequence. It must
    // therefore give a sample where the update above gave none.
    const QTouchEvent cancel(QEvent::TouchCancel, screen, Qt::NoModifier,
                             {QEventPoint(3, QEventPoint::State::Stationary, {10, 20}, {10, 20})});
    const auto cancelled = samplesFromTouchEvent(cancel, 300);
    ASSERT_EQ(cancelled.size(), 1);
    EXPECT_EQ(cancelled[0].phase, PointerPhase::Cancelled);
}

// The filter hands the recognisers the samples behind their touches, from each kind of event.
struct SampleFeed : testing::Test {
    // The members are initialised in this order and depend on it: the filter needs the widget, and
    // the recogniser is added to the filter.
    QWidget widget;
    GestureEventFilter *filter = new GestureEventFilter(&widget);
    // Ownership goes to the filter with the unique_ptr; this pointer only borrows the recogniser.
    PanGestureRecognizer *pan = filter->addRecognizer(std::make_unique<PanGestureRecognizer>());
    QList<TouchInput> seen;

    SampleFeed()
    {
        widget.resize(300, 300);
        GestureRecognizer::Delegate delegate;
        // Records the input at the moment the recogniser is asked about it. Returning true lets
        // the touch through, so the tests can also count the fingers the recogniser holds.
        delegate.shouldReceiveTouch = [this](const GestureRecognizer &, const TouchInput &input) {
            seen.append(input);
            return true;
        };
        pan->setDelegate(delegate);
    }
};

TEST_F(SampleFeed, TabletSamplesReachTheRecognisersWithPressureAndTilt)
{
    // Read before the event is sent. Together with the second reading below it brackets the stamp,
    // which cannot be known exactly.
    const qint64 before = monotonicMicroseconds();
    auto press = tabletEvent(QEvent::TabletPress, penDevice(), {10, 10}, 0.6, 0, 45);
    QApplication::sendEvent(&widget, &press);
    ASSERT_EQ(seen.size(), 1);
    const TouchInput &input = seen[0];
    // The recognisers have their own touch types: a pen arrives as Pencil, a finger as Direct.
    EXPECT_EQ(input.type, TouchType::Pencil);
    EXPECT_EQ(input.position, QPointF(10, 10));
    EXPECT_NEAR(input.sample.pressure, 0.6, 1e-6);
    EXPECT_NEAR(input.sample.altitude, 45 * kDegree, 1e-6);
    EXPECT_NEAR(input.sample.azimuth, 90 * kDegree, 1e-6);
    // Stamped on the monotonic clock, which the recogniser's seconds follow.
    EXPECT_GE(input.sample.timestamp, before);
    EXPECT_LE(input.sample.timestamp, monotonicMicroseconds());
    // The sample counts whole microseconds and the recogniser's input counts seconds, so 2500000
    // becomes 2.5.
    EXPECT_DOUBLE_EQ(input.timestamp, input.sample.timestamp / 1e6);
}

TEST_F(SampleFeed, TouchEventsFeedSeveralFingersAndMouseCopiesAreSkipped)
{
    // Qt delivers touch events only to widgets that have this attribute set.
    widget.setAttribute(Qt::WA_AcceptTouchEvents);
    QPointingDevice *screen = testsupport::pointingDevice(QInputDevice::DeviceType::TouchScreen,
                                                          QPointingDevice::PointerType::Finger);
    QTouchEvent begin(QEvent::TouchBegin, screen, Qt::NoModifier,
                      {QEventPoint(1, QEventPoint::State::Pressed, {10, 10}, {10, 10}),
                       QEventPoint(2, QEventPoint::State::Pressed, {50, 10}, {50, 10})});
    QApplication::sendEvent(&widget, &begin);
    EXPECT_EQ(pan->numberOfTouches(), 2);
    // The same press as a mouse event made from the touch screen is not fed a second time.
    QMouseEvent copy(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier, screen);
    // The copy names the touch screen as its device, which sets it apart from a real mouse press.
    // The count of inputs seen must stay at 2.
    QApplication::sendEvent(&widget, &copy);
    EXPECT_EQ(seen.size(), 2);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1].id, 2);
    EXPECT_EQ(seen[1].type, TouchType::Direct);

    // The widget has to be visible first, because hiding one that was never shown sends no hide
    // event.
    widget.show();
    widget.hide();  // cancels both fingers
    // A finger still counted here would stay in the recogniser for good, as no release follows for
    // a hidden widget in this test.
    EXPECT_EQ(pan->numberOfTouches(), 0);
}
