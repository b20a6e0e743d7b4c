/*
 * Sends hand-made Qt mouse and tablet events to a widget and checks what the gesture recognisers
 * behind its event filter make of them. The device attached to an event decides its touch type,
 * and that type decides which recognisers see it. Events go through QApplication::sendEvent, which
 * delivers them before it returns, so states can be checked on the next line. The long press is
 * the exception: it needs the event loop to run so that time can pass.
 */
#include "platform/ui/GestureEventFilter.h"
#include "PointingDevices.h"
#include "WaitHelpers.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QWidget>

#include <gtest/gtest.h>

using ui::GestureState;
using ui::TouchType;

namespace {

void sendMouse(QWidget &widget, QEvent::Type type, QPointF at, const QPointingDevice *dev,
               Qt::MouseButton button = Qt::LeftButton)
{
    // The buttons value holds what is still down after the event, so a release carries none, while
    // the single button names the one the event is about.
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, Qt::NoModifier, dev);
    QApplication::sendEvent(&widget, &event);
}

void sendTablet(QWidget &widget, QEvent::Type type, QPointF at, const QPointingDevice *dev)
{
    // A move changes no button, so its button is NoButton while the left one stays in the held
    // set; a release is the reverse.
    QTabletEvent event(type, dev, at, widget.mapToGlobal(at), 0.5, 0, 0, 0, 0, 0, Qt::NoModifier,
                       type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                       type == QEvent::TabletRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton));
    QApplication::sendEvent(&widget, &event);
}

TEST(GestureEventFilter, touchTypeFollowsTheDevice)
{
    using DT = QInputDevice::DeviceType;
    using PT = QPointingDevice::PointerType;
    const struct {
        DT type;
        PT pointer;
        TouchType expected;
    } cases[] = {
        {DT::Mouse, PT::Generic, TouchType::IndirectPointer},
        {DT::TouchPad, PT::Finger, TouchType::IndirectPointer},
        {DT::TouchScreen, PT::Finger, TouchType::Direct},
        {DT::Stylus, PT::Pen, TouchType::Pencil},
        {DT::Stylus, PT::Eraser, TouchType::Pencil},
        {DT::Airbrush, PT::Pen, TouchType::Pencil},
        {DT::Unknown, PT::Unknown, TouchType::IndirectPointer},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ui::touchTypeForDevice(testsupport::pointingDevice(c.type, c.pointer)), c.expected)
            << int(c.type);
    // Without a device the touch type falls back to the pointer kind, the same as for an unknown
    // device.
    EXPECT_EQ(ui::touchTypeForDevice(nullptr), TouchType::IndirectPointer);
}

struct FilterFixture : testing::Test {
    QWidget widget;
    // The widget must be declared before the filter, because this initialiser takes its address
    // and members are built in declaration order.
    ui::GestureEventFilter *filter = new ui::GestureEventFilter(&widget);
    QPointingDevice *mouse =
        testsupport::pointingDevice(QInputDevice::DeviceType::Mouse, QPointingDevice::PointerType::Generic);
    QPointingDevice *touchScreen = testsupport::pointingDevice(QInputDevice::DeviceType::TouchScreen,
                                                               QPointingDevice::PointerType::Finger);
    QPointingDevice *pen =
        testsupport::pointingDevice(QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen);

    FilterFixture() { widget.resize(300, 300); }

    void click(QPointF at, const QPointingDevice *dev)
    {
        sendMouse(widget, QEvent::MouseButtonPress, at, dev);
        sendMouse(widget, QEvent::MouseButtonRelease, at, dev);
    }
};

TEST_F(FilterFixture, mouseClickIsATapWithTheMouseTouchType)
{
    // The filter takes over the recogniser and returns a plain pointer to it, which the tests use
    // to set it up and to read its state.
    auto *tap = filter->addRecognizer(std::make_unique<ui::TapGestureRecognizer>());
    std::vector<QPointF> tapped;
    tap->addAction([&](ui::GestureRecognizer &r) { tapped.push_back(r.location()); });
    click({40, 50}, mouse);
    EXPECT_EQ(tapped, std::vector{QPointF(40, 50)});

    // A recogniser limited to fingers ignores the mouse but takes Qt's mouse events made from touches.
    tap->setAllowedTouchTypes(TouchType::Direct);
    click({40, 50}, mouse);
    EXPECT_EQ(tapped.size(), 1u);
    click({60, 70}, touchScreen);
    EXPECT_EQ(tapped.size(), 2u);
}

TEST_F(FilterFixture, rightButtonAndHoverAreNotTouches)
{
    // Each pair of events spans 90 points, more than a pan needs to begin, so only the missing
    // left button can keep the pan at Possible.
    auto *pan = filter->addRecognizer(std::make_unique<ui::PanGestureRecognizer>());
    sendMouse(widget, QEvent::MouseMove, {10, 10}, mouse, Qt::NoButton);
    sendMouse(widget, QEvent::MouseMove, {100, 10}, mouse, Qt::NoButton);
    sendMouse(widget, QEvent::MouseButtonPress, {10, 10}, mouse, Qt::RightButton);
    sendMouse(widget, QEvent::MouseMove, {100, 10}, mouse, Qt::RightButton);
    EXPECT_EQ(pan->state(), GestureState::Possible);
    EXPECT_EQ(pan->numberOfTouches(), 0);
}

TEST_F(FilterFixture, penInputComesFromTabletEventsOnly)
{
    auto *pan = filter->addRecognizer(std::make_unique<ui::PanGestureRecognizer>());
    pan->setAllowedTouchTypes(TouchType::Pencil);
    int changes = 0;
    pan->addAction([&](ui::GestureRecognizer &) { ++changes; });
    sendTablet(widget, QEvent::TabletPress, {10, 10}, pen);
    // Qt's mouse events made from the same pen stroke must not count twice.
    sendMouse(widget, QEvent::MouseButtonPress, {10, 10}, pen);
    // The move from x 10 to x 60 gives the translation of 50. The two action calls are Began here
    // and Ended at the tablet release; the mouse copies add none.
    sendTablet(widget, QEvent::TabletMove, {60, 10}, pen);
    sendMouse(widget, QEvent::MouseMove, {60, 10}, pen);
    EXPECT_EQ(pan->state(), GestureState::Began);
    EXPECT_EQ(pan->translation(), QPointF(50, 0));
    sendTablet(widget, QEvent::TabletRelease, {60, 10}, pen);
    sendMouse(widget, QEvent::MouseButtonRelease, {60, 10}, pen);
    EXPECT_EQ(pan->state(), GestureState::Ended);
    EXPECT_EQ(changes, 2);
}

TEST_F(FilterFixture, longPressIsDrivenByTheFiltersTimer)
{
    auto *press = filter->addRecognizer(std::make_unique<ui::LongPressGestureRecognizer>());
    // Shortened to 0.05 seconds to keep the wait brief. No event is sent between the press and the
    // wait, so the gesture can only begin through time passing.
    press->minimumPressDuration = 0.05;
    sendMouse(widget, QEvent::MouseButtonPress, {30, 30}, mouse);
    EXPECT_EQ(press->state(), GestureState::Possible);
    test::spinUntil([&] { return press->state() == GestureState::Began; });
    EXPECT_EQ(press->state(), GestureState::Began);
    sendMouse(widget, QEvent::MouseButtonRelease, {30, 30}, mouse);
    EXPECT_EQ(press->state(), GestureState::Ended);
}

TEST_F(FilterFixture, hidingTheViewCancelsAGestureInProgress)
{
    auto *pan = filter->addRecognizer(std::make_unique<ui::PanGestureRecognizer>());
    // The widget has to be visible first, since hiding one that is already hidden sends no hide
    // event and the gesture would run on.
    widget.show();
    sendMouse(widget, QEvent::MouseButtonPress, {10, 10}, mouse);
    sendMouse(widget, QEvent::MouseMove, {80, 10}, mouse);
    // An ASSERT, because the cancelling below means nothing unless a gesture is running.
    ASSERT_EQ(pan->state(), GestureState::Began);
    widget.hide();
    EXPECT_EQ(pan->state(), GestureState::Cancelled);
}

TEST_F(FilterFixture, removedRecognizersStopReceivingInput)
{
    auto *tap = filter->addRecognizer(std::make_unique<ui::TapGestureRecognizer>());
    auto *other = filter->addRecognizer(std::make_unique<ui::TapGestureRecognizer>());
    other->numberOfTapsRequired = 2;
    // With this requirement in place a single click would be held until the double tap failed.
    // Removing the other recogniser must also drop the requirement, so that the click counts at
    // once.
    tap->requireToFail(other);
    int taps = 0;
    tap->addAction([&](ui::GestureRecognizer &) { ++taps; });
    filter->removeRecognizer(other);
    EXPECT_EQ(filter->coordinator().recognizers().size(), 1u);
    click({5, 5}, mouse);  // no longer waits for the removed double tap
    EXPECT_EQ(taps, 1);
}

}  // namespace
