/*
 * Tests how a layout value follows the on-screen keyboard and how the keyboard's state is
 * remembered. Notifications are made by hand and passed straight to the handlers, so no real
 * keyboard is needed. The layout object turns each one into a target value at once and a presented
 * value that may lag behind during an animation. The keyboard object feeds free functions that
 * report visibility and the last frame.
 */
#include "ui/components/keyboard/Keyboard.h"
#include "ui/components/keyboard/KeyboardLayoutConstraint.h"
#include "WaitHelpers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

using namespace components;

namespace {

KeyboardUserInfo frameInfo(double height)
{
    KeyboardUserInfo info;
    // The frame stands on the bottom edge of a screen 800 high: a height of 300 starts at y = 500.
    info.endFrame = QRectF(0, 800 - height, 600, height);
    return info;
}

TEST(KeyboardLayoutConstraint, constantFormula)
{
    struct Case {
        const char *name;
        double offset;
        double keyboard;
        double field;
        double screen;
        double expected;
    };
    // The offset counts only while the keyboard is hidden. A field is centred in the room above
    // it: (800 - 300 - 100) * 0.5 + 300 = 500. A field of 700 makes the room negative, (800 - 300
    // - 700) * 0.5 = -100, and the result drops to 200, below the keyboard's top.
    const Case cases[] = {
        {"hidden keyboard keeps the offset", 20, 0, 0, 800, 20},
        {"below 10 points counts as hidden", 20, 9.9, 100, 800, 20},
        {"10 points counts as shown", 20, 10, 0, 800, 10},
        {"keyboard height, offset not added", 50, 300, 0, 800, 300},
        {"field of 1 point is no field", 0, 300, 1, 800, 300},
        {"field centred above the keyboard", 0, 300, 100, 800, 500},
        {"field taller than the room", 0, 300, 700, 800, 200},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(keyboardConstraintConstant(c.offset, c.keyboard, c.field, c.screen), c.expected)
            << c.name;
}

TEST(KeyboardLayoutConstraint, followsShowAndHideNotifications)
{
    KeyboardLayoutConstraint constraint(24);
    EXPECT_EQ(constraint.offset(), 24);
    EXPECT_EQ(constraint.constant(), 24);
    QList<double> presented;
    QObject::connect(&constraint, &KeyboardLayoutConstraint::presentedConstantChanged,
                     [&](double value) { presented.append(value); });

    // A will-show without user information leaves everything as it is.
    constraint.keyboardWillShowNotification(std::nullopt);
    EXPECT_EQ(constraint.constant(), 24);
    EXPECT_TRUE(presented.isEmpty());

    constraint.keyboardWillShowNotification(frameInfo(300));
    EXPECT_EQ(constraint.keyboardVisibleHeight(), 300);
    EXPECT_EQ(constraint.constant(), 300);
    EXPECT_EQ(presented, QList<double>{300});

    // Without a new frame the height is kept; a field is centred on the screen.
    constraint.setProperty("heightOfTextField", 100.0);
    constraint.keyboardWillShowNotification(KeyboardUserInfo());
    // The object uses the real screen here, so its height is asked for instead of assuming the 800
    // of the made-up frames.
    const double screen = KeyboardLayoutConstraint::mainScreenHeight();
    EXPECT_DOUBLE_EQ(constraint.constant(), (screen - 300 - 100) * 0.5 + 300);

    // A will-hide without user information still resets to the offset, without animation.
    constraint.setConstant(77);
    constraint.keyboardWillHideNotification(std::nullopt);
    EXPECT_EQ(constraint.keyboardVisibleHeight(), 0);
    EXPECT_EQ(constraint.constant(), 24);
    EXPECT_EQ(constraint.presentedConstant(), 24);
}

TEST(KeyboardLayoutConstraint, animatesOnlyWithDurationAndCurve)
{
    KeyboardLayoutConstraint constraint(0);
    KeyboardUserInfo info = frameInfo(280);
    // A duration without a curve does not animate: the presented value reaches 280 at once.
    info.animationDuration = 0.2;
    constraint.keyboardWillShowNotification(info);
    EXPECT_EQ(constraint.presentedConstant(), 280);

    info.animationCurve = 7;
    constraint.keyboardWillHideNotification(info);
    // The target changes at once, while the presented value still stands at the old height until
    // events are processed.
    EXPECT_EQ(constraint.constant(), 0);
    EXPECT_EQ(constraint.presentedConstant(), 280);
    // The 0.2 s animation ends at the offset; on a loaded machine its last frame may come late.
    EXPECT_TRUE(test::spinUntil([&] { return constraint.presentedConstant() == 0; }));
}

TEST(Keyboard, keepsVisibilityAndTheLastShownFrame)
{
    Keyboard keyboard;
    keyboard.handleKeyboardShow(frameInfo(320));
    EXPECT_TRUE(keyboardIsVisible());
    EXPECT_EQ(keyboardEndFrame(), QRectF(0, 480, 600, 320));

    keyboard.handleKeyboardHide();
    // Hiding changes only the visibility; the frame stays available for callers that need the last
    // known height.
    EXPECT_FALSE(keyboardIsVisible());
    EXPECT_EQ(keyboardEndFrame(), QRectF(0, 480, 600, 320));

    // A show without a frame keeps the last one.
    keyboard.handleKeyboardShow(std::nullopt);
    EXPECT_TRUE(keyboardIsVisible());
    EXPECT_EQ(keyboardEndFrame(), QRectF(0, 480, 600, 320));

    // The desktop's input method reports no virtual keyboard: its change means hidden.
    ASSERT_FALSE(QGuiApplication::inputMethod()->isVisible());
    // Qt's signal is emitted by hand. The assertion before it makes sure that the input method
    // really reports a hidden keyboard, as the last show had set the state to visible.
    emit QGuiApplication::inputMethod()->visibleChanged();
    EXPECT_FALSE(keyboardIsVisible());
}

TEST(Keyboard, preloadLeavesNothingBehind)
{
    preloadKeyboard();  // no window yet

    QWidget window;
    auto *edit = new QLineEdit(&window);
    window.show();
    // The window must be active for the line edit to get the focus, which gives the second preload
    // a focused field to work beside.
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    const auto before = window.findChildren<QWidget *>().size();
    preloadKeyboard();
    // No event loop runs here, so widgets given to deleteLater would still exist. Sending these
    // events by hand deletes them before the count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.findChildren<QWidget *>().size(), before);
    EXPECT_TRUE(window.findChildren<QLineEdit *>().size() == 1);
}

}  // namespace
