/*
 * Drives the gesture recognisers with scripted touches and checks the states they pass through. A
 * Finger turns positions and times into touch inputs for one recogniser, or for a coordinator that
 * shares them among several, and recordActions logs the state at every action call. Time comes
 * only from the touches and from advanceTime, so the tests need no event loop and no waiting.
 * Times within a sequence must therefore be given in rising order. The later tests set recognisers
 * against each other, through failure requirements, delegates and a shared view.
 */
#include "platform/ui/GestureCoordinator.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using ui::GestureState;
using ui::TouchInput;
using ui::TouchType;

namespace {

using Phase = TouchInput::Phase;

// Feeds one recogniser (or a coordinator) with a scripted touch, time given explicitly.
template <typename Target> struct Finger {
    // Held by reference, so the target must outlive the finger. The finger itself keeps no touch
    // state, and a new one with the same id can carry on a sequence, as the double tap tests do.
    Target &target;
    TouchType type = TouchType::Direct;
    // Tells touches apart that are down together; two fingers on one target need different ids.
    int id = 1;

    void send(Phase phase, QPointF at, double time)
    {
        target.handleTouch(TouchInput{phase, id, at, time, type, {}});
    }
    void down(QPointF at, double time) { send(Phase::Began, at, time); }
    void move(QPointF at, double time) { send(Phase::Moved, at, time); }
    void up(QPointF at, double time) { send(Phase::Ended, at, time); }
    void tap(QPointF at, double time)
    {
        down(at, time);
        up(at, time + 0.05);
    }
};
template <typename Target>
Finger<Target> finger(Target &target, TouchType type = TouchType::Direct, int id = 1)
{
    return Finger<Target>{target, type, id};
}

// Records every state the recogniser's actions were called with.
std::shared_ptr<std::vector<GestureState>> recordActions(ui::GestureRecognizer &recognizer)
{
    // The log is shared between the caller and the action, so it stays valid whichever of the two
    // goes first.
    auto log = std::make_shared<std::vector<GestureState>>();
    recognizer.addAction([log](ui::GestureRecognizer &r) { log->push_back(r.state()); });
    return log;
}

// --- Tap -------------------------------------------------------------------------------------------------

TEST(TapGesture, singleTapIsRecognizedOnceOnLift)
{
    ui::TapGestureRecognizer tap;
    const auto actions = recordActions(tap);
    auto f = finger(tap);
    f.down({10, 10}, 0);
    EXPECT_EQ(tap.state(), GestureState::Possible);
    f.up({12, 11}, 0.1);
    // The same state compares equal to kGestureRecognized here and is logged as Ended below: a tap
    // has no Began or Changed, just this one step.
    EXPECT_EQ(tap.state(), ui::kGestureRecognized);
    EXPECT_EQ(*actions, std::vector{GestureState::Ended});
    // The location is that of the lift, not of the press at (10, 10).
    EXPECT_EQ(tap.location(), QPointF(12, 11));

    // A new touch sequence starts afresh.
    f.tap({50, 50}, 1.0);
    EXPECT_EQ(tap.state(), GestureState::Ended);
    EXPECT_EQ(actions->size(), 2u);
}

struct TapCase {
    const char *name;
    int tapsRequired;
    std::vector<std::pair<double, double>> downUpTimes;  // each tap at the same place
    // Added after each tap, so with {60, 0} the first tap lands at (100, 100) and the second at
    // (160, 100).
    QPointF secondTapOffset;
    double checkTime;  // advanceTime before checking
    GestureState expected;
};

class TapCountTable : public testing::TestWithParam<TapCase> {};

TEST_P(TapCountTable, countsTaps)
{
    const TapCase &c = GetParam();
    ui::TapGestureRecognizer tap;
    tap.numberOfTapsRequired = c.tapsRequired;
    auto f = finger(tap);
    QPointF at(100, 100);
    for (const auto &[down, up] : c.downUpTimes) {
        f.down(at, down);
        f.up(at, up);
        at += c.secondTapOffset;
    }
    // A tap that never comes sends no touch, so only the clock can make the recogniser give up.
    // After one tap lifted at 0.05 it still waits at 0.3 and has failed by 0.5.
    tap.advanceTime(c.checkTime);
    EXPECT_EQ(tap.state(), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TapCountTable,
    testing::Values(
        TapCase{"double tap", 2, {{0, 0.05}, {0.2, 0.25}}, {}, 0.3, GestureState::Ended},
        TapCase{"one of two taps, still waiting", 2, {{0, 0.05}}, {}, 0.3, GestureState::Possible},
        TapCase{"one of two taps, interval passed", 2, {{0, 0.05}}, {}, 0.5, GestureState::Failed},
        TapCase{"second tap too late", 2, {{0, 0.05}, {0.5, 0.55}}, {}, 0.55, GestureState::Failed},
        TapCase{"second tap too far away", 2, {{0, 0.05}, {0.2, 0.25}}, {60, 0}, 0.3, GestureState::Failed},
        TapCase{"triple tap", 3, {{0, 0.05}, {0.2, 0.25}, {0.4, 0.45}}, {}, 0.45, GestureState::Ended},
        TapCase{"press held too long", 1, {{0, 1.0}}, {}, 1.0, GestureState::Failed}));

TEST(TapGesture, movingBeyondAllowableMovementFails)
{
    ui::TapGestureRecognizer tap;
    auto f = finger(tap);
    f.down({0, 0}, 0);
    // 8 points are still within the allowed movement and 11 are not. The lift that follows must
    // not turn the failed tap into a recognised one.
    f.move({8, 0}, 0.02);
    EXPECT_EQ(tap.state(), GestureState::Possible);
    f.move({11, 0}, 0.04);
    EXPECT_EQ(tap.state(), GestureState::Failed);
    f.up({11, 0}, 0.05);
    EXPECT_EQ(tap.state(), GestureState::Failed);
}

TEST(TapGesture, requiresTheNumberOfTouches)
{
    ui::TapGestureRecognizer twoFingers;
    twoFingers.numberOfTouchesRequired = 2;
    auto a = finger(twoFingers, TouchType::Direct, 1);
    auto b = finger(twoFingers, TouchType::Direct, 2);
    // One finger alone fails at its lift, since the second never arrived.
    a.tap({0, 0}, 0);
    EXPECT_EQ(twoFingers.state(), GestureState::Failed);

    a.down({0, 0}, 1.0);
    b.down({20, 0}, 1.01);
    // Lifting the first of two fingers decides nothing yet; the tap is recognised when the last
    // one is up.
    a.up({0, 0}, 1.05);
    EXPECT_EQ(twoFingers.state(), GestureState::Possible);
    b.up({20, 0}, 1.06);
    EXPECT_EQ(twoFingers.state(), GestureState::Ended);
}

// --- Touch types and delegate --------------------------------------------------------------------------

struct TouchTypeCase {
    ui::TouchTypes allowed;
    TouchType sent;
    GestureState expected;
};

class TouchTypeTable : public testing::TestWithParam<TouchTypeCase> {};

TEST_P(TouchTypeTable, onlyAllowedTouchTypesAreSeen)
{
    const auto &c = GetParam();
    ui::TapGestureRecognizer tap;
    tap.setAllowedTouchTypes(c.allowed);
    // A touch of a type that is not allowed leaves the state at Possible, not Failed, because for
    // this recogniser it never happened. Either way no touch is left counted after the lift.
    finger(tap, c.sent).tap({5, 5}, 0);
    EXPECT_EQ(tap.state(), c.expected);
    EXPECT_EQ(tap.numberOfTouches(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TouchTypeTable,
    testing::Values(TouchTypeCase{TouchType::Pencil, TouchType::Pencil, GestureState::Ended},
                    TouchTypeCase{TouchType::Pencil, TouchType::Direct, GestureState::Possible},
                    TouchTypeCase{TouchType::Pencil, TouchType::IndirectPointer, GestureState::Possible},
                    TouchTypeCase{TouchType::Direct | TouchType::IndirectPointer, TouchType::IndirectPointer,
                                  GestureState::Ended},
                    TouchTypeCase{TouchType::Direct | TouchType::IndirectPointer, TouchType::Pencil,
                                  GestureState::Possible},
                    TouchTypeCase{ui::kAllTouchTypes, TouchType::Direct, GestureState::Ended}));

TEST(GestureDelegate, refusedTouchesAreIgnoredAndRefusedBeginFails)
{
    ui::TapGestureRecognizer tap;
    const auto actions = recordActions(tap);
    ui::GestureRecognizer::Delegate delegate;
    delegate.shouldReceiveTouch = [](const ui::GestureRecognizer &, const TouchInput &input) {
        return input.position.x() < 100;
    };
    // Asked when the tap is about to be recognised, so the location is already known. For the tap
    // at (10, 150) the y of 150 is not below 100, and the tap fails instead of ending.
    delegate.shouldBegin = [](const ui::GestureRecognizer &r) { return r.location().y() < 100; };
    tap.setDelegate(delegate);

    finger(tap).tap({150, 10}, 0);  // refused touch: never seen
    EXPECT_EQ(tap.state(), GestureState::Possible);
    finger(tap).tap({10, 150}, 1);  // seen, but may not begin
    EXPECT_EQ(tap.state(), GestureState::Failed);
    finger(tap).tap({10, 10}, 2);
    EXPECT_EQ(tap.state(), GestureState::Ended);
    // Three taps leave one entry: neither the ignored touch nor the change to Failed calls the
    // actions.
    EXPECT_EQ(*actions, std::vector{GestureState::Ended});
}

// --- Long press ------------------------------------------------------------------------------------------

TEST(LongPressGesture, beginsAfterTheMinimumDurationThenFollowsAndEnds)
{
    ui::LongPressGestureRecognizer press;
    const auto actions = recordActions(press);
    auto f = finger(press);
    f.down({50, 50}, 10.0);
    // The touch came down at 10.0 and the default duration is 0.5, so the deadline is 10.5. A
    // caller can set a timer for it, and reaching it exactly is enough to begin.
    EXPECT_EQ(press.nextDeadline(), 10.5);
    press.advanceTime(10.49);
    EXPECT_EQ(press.state(), GestureState::Possible);
    press.advanceTime(10.5);
    EXPECT_EQ(press.state(), GestureState::Began);
    f.move({150, 50}, 10.6);  // once begun, movement is free
    EXPECT_EQ(press.state(), GestureState::Changed);
    EXPECT_EQ(press.location(), QPointF(150, 50));
    f.up({150, 50}, 10.7);
    EXPECT_EQ(press.state(), GestureState::Ended);
    EXPECT_EQ(*actions, (std::vector{GestureState::Began, GestureState::Changed, GestureState::Ended}));
}

TEST(LongPressGesture, failsWhenMovedOrLiftedBeforeItBegins)
{
    ui::LongPressGestureRecognizer moved;
    auto f = finger(moved);
    f.down({0, 0}, 0);
    // A movement of exactly 10 points is still allowed, and 10.5 is too much.
    f.move({0, 10}, 0.2);
    EXPECT_EQ(moved.state(), GestureState::Possible);
    f.move({0, 10.5}, 0.3);
    EXPECT_EQ(moved.state(), GestureState::Failed);
    // The time is now well past the deadline of 0.5, yet a press that has failed must not begin
    // late.
    moved.advanceTime(1.0);
    EXPECT_EQ(moved.state(), GestureState::Failed);

    ui::LongPressGestureRecognizer lifted;
    auto g = finger(lifted);
    g.down({0, 0}, 0);
    g.up({0, 0}, 0.3);
    EXPECT_EQ(lifted.state(), GestureState::Failed);
}

// Held still with no events in between, the lift's own time is enough to begin the press first.
TEST(LongPressGesture, liftAfterTheDurationBeginsAndEnds)
{
    ui::LongPressGestureRecognizer press;
    const auto actions = recordActions(press);
    auto f = finger(press);
    f.down({0, 0}, 0);
    f.up({0, 0}, 0.8);
    EXPECT_EQ(*actions, (std::vector{GestureState::Began, GestureState::Ended}));
}

// --- Pan -------------------------------------------------------------------------------------------------

TEST(PanGesture, beginsAfterTheThresholdAndReportsTranslationAndVelocity)
{
    ui::PanGestureRecognizer pan;
    const auto actions = recordActions(pan);
    auto f = finger(pan);
    f.down({100, 100}, 0);
    // 5 points are not enough to begin. The next step, to (110, 102), is about 10.2 points from
    // the start.
    f.move({105, 100}, 1.0 / 60);
    EXPECT_EQ(pan.state(), GestureState::Possible);
    // 300 points per second to the right, 60 points per second down, in 60 Hz steps.
    for (int i = 2; i <= 30; ++i)
        f.move({100 + 5.0 * i, 100 + 1.0 * i}, i / 60.0);
    EXPECT_EQ(pan.state(), GestureState::Changed);
    // Measured from where the touch came down and not from where the pan began: (250, 130) - (100,
    // 100) = (150, 30).
    EXPECT_EQ(pan.translation(), QPointF(150, 30));
    EXPECT_NEAR(pan.velocity().x(), 300, 1e-6);
    EXPECT_NEAR(pan.velocity().y(), 60, 1e-6);

    // Setting the translation makes the current position the new base, so the next move from (250,
    // 130) to (260, 130) reads as (10, 0). Callers can thus use up the movement in steps.
    pan.setTranslation({0, 0});
    f.move({260, 130}, 31 / 60.0);
    EXPECT_EQ(pan.translation(), QPointF(10, 0));

    f.up({260, 130}, 32 / 60.0);
    EXPECT_EQ(pan.state(), GestureState::Ended);
    EXPECT_EQ(actions->front(), GestureState::Began);
    EXPECT_EQ(actions->back(), GestureState::Ended);
}

TEST(PanGesture, velocityIsZeroAfterTheTouchRests)
{
    ui::PanGestureRecognizer pan;
    auto f = finger(pan);
    f.down({0, 0}, 0);
    for (int i = 1; i <= 10; ++i)
        f.move({20.0 * i, 0}, i / 60.0);
    // 20 points in each sixtieth of a second make 1200 points per second.
    EXPECT_NEAR(pan.velocity().x(), 1200, 1e-6);
    // The lift comes at the last position but half a second later. The speed of the earlier moves
    // must have lapsed by then, or a drag that was stopped would still look like a flick.
    f.up({200, 0}, 10 / 60.0 + 0.5);
    EXPECT_EQ(pan.state(), GestureState::Ended);
    EXPECT_EQ(pan.velocity(), QPointF(0, 0));
}

TEST(PanGesture, liftBeforeTheThresholdFails)
{
    ui::PanGestureRecognizer pan;
    const auto actions = recordActions(pan);
    auto f = finger(pan);
    f.down({0, 0}, 0);
    f.move({6, 6}, 0.1);  // 8.5 points
    f.up({6, 6}, 0.2);
    EXPECT_EQ(pan.state(), GestureState::Failed);
    // The pan never began, so there is nothing to end and the actions are not called at all.
    EXPECT_TRUE(actions->empty());
}

TEST(PanGesture, aSecondTouchDoesNotMakeTheTranslationJump)
{
    ui::PanGestureRecognizer pan;
    auto a = finger(pan, TouchType::Direct, 1);
    auto b = finger(pan, TouchType::Direct, 2);
    a.down({0, 0}, 0);
    a.move({40, 0}, 0.1);
    // The centre of the touches leaps from (40, 0) to (120, 100) here, but the translation must
    // stay at 40. Only movement after the new touch counts, so a's next 10 points add 10 / 2 = 5.
    b.down({200, 200}, 0.15);
    EXPECT_EQ(pan.translation(), QPointF(40, 0));
    a.move({50, 0}, 0.2);  // the centre of the two touches moves by 5
    EXPECT_EQ(pan.translation(), QPointF(45, 0));
}

// --- Swipe -----------------------------------------------------------------------------------------------

struct SwipeCase {
    const char *name;
    ui::SwipeDirections permitted;
    // A position in the view, not an offset; each stroke starts at (200, 200).
    QPointF end;
    double endTime;
    GestureState expected;
};

class SwipeTable : public testing::TestWithParam<SwipeCase> {};

TEST_P(SwipeTable, recognizesQuickStrokesAlongPermittedDirections)
{
    const auto &c = GetParam();
    ui::SwipeGestureRecognizer swipe;
    swipe.direction = c.permitted;
    auto f = finger(swipe);
    f.down({200, 200}, 0);
    // The stroke passes its midpoint at half the time, so its speed is even. For the end (280,
    // 210) at 0.2 that is (240, 205) at 0.1.
    f.move((QPointF(200, 200) + c.end) / 2, c.endTime / 2);
    f.move(c.end, c.endTime);
    f.up(c.end, c.endTime + 0.01);
    EXPECT_EQ(swipe.state(), c.expected) << c.name;
}

using ui::SwipeDirection;
// The failing rows each change one thing about a good stroke of 80 points in 0.2 seconds: the
// direction, the time (0.8), the length (40) or the sideways drift (50, where 10 is accepted).
INSTANTIATE_TEST_SUITE_P(
    Cases, SwipeTable,
    testing::Values(
        SwipeCase{"right", SwipeDirection::Right, {280, 210}, 0.2, GestureState::Ended},
        SwipeCase{"left, only right permitted", SwipeDirection::Right, {120, 200}, 0.2, GestureState::Failed},
        SwipeCase{"left with left permitted",
                  SwipeDirection::Left | SwipeDirection::Right,
                  {120, 200},
                  0.2,
                  GestureState::Ended},
        SwipeCase{"up", SwipeDirection::Up, {200, 100}, 0.2, GestureState::Ended},
        SwipeCase{"too slow", SwipeDirection::Right, {280, 200}, 0.8, GestureState::Failed},
        SwipeCase{"too short", SwipeDirection::Right, {240, 200}, 0.2, GestureState::Failed},
        SwipeCase{"too diagonal", SwipeDirection::Right, {280, 250}, 0.2, GestureState::Failed}));

TEST(SwipeGesture, reportsTheRecognizedDirection)
{
    ui::SwipeGestureRecognizer swipe;
    swipe.direction = SwipeDirection::Left | SwipeDirection::Right;
    auto f = finger(swipe);
    f.down({200, 200}, 0);
    // 70 points to the left in 0.1 seconds are enough, with the finger still down.
    f.move({130, 200}, 0.1);
    EXPECT_EQ(swipe.state(), GestureState::Ended);  // recognised during the stroke, not at the lift
    EXPECT_EQ(swipe.recognizedDirection(), SwipeDirection::Left);
}

// --- Failure requirements ---------------------------------------------------------------------------------

struct SingleAndDoubleTap : testing::Test {
    ui::TapGestureRecognizer single;
    ui::TapGestureRecognizer doubleTap;
    // The logs are set up by these initialisers, so the recognisers must be declared above them.
    std::shared_ptr<std::vector<GestureState>> singleActions = recordActions(single);
    std::shared_ptr<std::vector<GestureState>> doubleActions = recordActions(doubleTap);
    // It is given plain pointers to the recognisers. Declared last, it is destroyed first and
    // never holds pointers to recognisers that are gone.
    ui::GestureCoordinator view;

    void SetUp() override
    {
        doubleTap.numberOfTapsRequired = 2;
        // The single tap may be recognised only once the double tap has failed.
        single.requireToFail(&doubleTap);
        view.add(&single);
        view.add(&doubleTap);
    }
};

TEST_F(SingleAndDoubleTap, singleTapWaitsForTheDoubleTapToFail)
{
    finger(view).tap({10, 10}, 0);
    // The single tap has all it needs by now but is held back, and its actions must not run early.
    EXPECT_EQ(single.state(), GestureState::Possible);
    EXPECT_TRUE(singleActions->empty());
    // No touch arrives; the passing of time fails the double tap, and that failure in turn lets
    // the waiting single tap end within the same call.
    view.advanceTime(0.5);
    EXPECT_EQ(doubleTap.state(), GestureState::Failed);
    EXPECT_EQ(single.state(), GestureState::Ended);
    EXPECT_EQ(*singleActions, std::vector{GestureState::Ended});
}

TEST_F(SingleAndDoubleTap, doubleTapWinsAndTheSingleTapFails)
{
    finger(view).tap({10, 10}, 0);
    // The second tap comes 0.15 seconds after the first lift, in time for the double tap. Its
    // success settles the requirement the other way, so the held single tap fails without a call
    // to its actions.
    finger(view).tap({10, 10}, 0.2);
    EXPECT_EQ(doubleTap.state(), GestureState::Ended);
    EXPECT_EQ(single.state(), GestureState::Failed);
    EXPECT_TRUE(singleActions->empty());
    EXPECT_EQ(*doubleActions, std::vector{GestureState::Ended});
}

TEST(FailureRequirement, destroyingTheRequiredRecognizerReleasesTheWaitingOne)
{
    // Held by a unique_ptr so that it can be destroyed in the middle of the test.
    auto required = std::make_unique<ui::TapGestureRecognizer>();
    required->numberOfTapsRequired = 2;
    ui::TapGestureRecognizer waiting;
    const auto actions = recordActions(waiting);
    waiting.requireToFail(required.get());
    auto r = finger(*required);
    auto w = finger(waiting);
    // The required recogniser gets its tap first. It is then halfway through a double tap, neither
    // ended nor failed, when the other one completes its own and has to wait.
    r.tap({0, 0}, 0);
    w.tap({0, 0}, 0);
    EXPECT_EQ(waiting.state(), GestureState::Possible);
    // A recogniser that is gone can no longer fail, so its destruction has to count as failure, or
    // the waiting tap would be stuck for good.
    required.reset();
    EXPECT_EQ(waiting.state(), GestureState::Ended);
    EXPECT_EQ(actions->size(), 1u);
}

TEST(FailureRequirement, aRequiredRecognizerThatSawNoTouchDoesNotHoldBack)
{
    ui::TapGestureRecognizer tap;
    ui::TapGestureRecognizer penTap;
    penTap.setAllowedTouchTypes(TouchType::Pencil);
    tap.requireToFail(&penTap);
    ui::GestureCoordinator view;
    view.add(&tap);
    view.add(&penTap);
    // The pen tap ignores this finger and so never leaves Possible. Waiting for it to fail would
    // hold the tap back without end, hence the tap must end at the lift.
    finger(view, TouchType::Direct).tap({0, 0}, 0);
    EXPECT_EQ(tap.state(), GestureState::Ended);
}

// --- Recognisers sharing a view
// -----------------------------------------------------------------------------

TEST(GestureCoordinator, aBeganGestureFailsTheOthers)
{
    ui::PanGestureRecognizer pan;
    ui::LongPressGestureRecognizer press;
    press.allowableMovement = 100;  // the press alone would survive this drag
    ui::GestureCoordinator view;
    view.add(&pan);
    view.add(&press);
    auto f = finger(view);
    f.down({0, 0}, 0);
    f.move({20, 0}, 0.1);
    EXPECT_EQ(pan.state(), GestureState::Began);
    EXPECT_EQ(press.state(), GestureState::Failed);
    // Past the press's deadline of 0.5 with the finger still down: having lost to the pan, it
    // stays failed for the rest of the sequence.
    view.advanceTime(1.0);
    EXPECT_EQ(press.state(), GestureState::Failed);
}

TEST(GestureCoordinator, simultaneousRecognitionWhenEitherDelegateAllowsIt)
{
    ui::PanGestureRecognizer pan;
    ui::LongPressGestureRecognizer press;
    press.allowableMovement = 100;
    ui::GestureRecognizer::Delegate allow;
    allow.shouldRecognizeSimultaneously = [](const ui::GestureRecognizer &, const ui::GestureRecognizer &) {
        return true;
    };
    press.setDelegate(allow);  // only one of the pair says yes
    ui::GestureCoordinator view;
    view.add(&pan);
    view.add(&press);
    auto f = finger(view);
    f.down({0, 0}, 0);
    f.move({20, 0}, 0.1);
    // The pan has been running since 0.1 when the press reaches its 0.5 seconds. Without the
    // delegate's yes the press would have failed by now; with it the press begins, and the next
    // move changes both.
    view.advanceTime(0.6);
    f.move({30, 0}, 0.7);
    EXPECT_EQ(pan.state(), GestureState::Changed);
    EXPECT_EQ(press.state(), GestureState::Changed);
}

TEST(GestureCoordinator, aRunningGestureKeepsTheViewUntilItEnds)
{
    ui::LongPressGestureRecognizer press;
    ui::SwipeGestureRecognizer swipe;
    ui::GestureCoordinator view;
    view.add(&press);
    view.add(&swipe);
    auto f = finger(view);
    f.down({0, 0}, 0);
    // The finger has rested for the press's full duration, so the press begins and takes the view
    // from the undecided swipe.
    view.advanceTime(0.5);
    EXPECT_EQ(press.state(), GestureState::Began);
    EXPECT_EQ(swipe.state(), GestureState::Failed);
    f.up({0, 0}, 0.6);
    // The next sequence starts with every recogniser possible again.
    f.down({0, 0}, 1.0);
    // The same two recognisers with the roles turned: 80 points in 0.1 seconds make a swipe, and
    // the press, moved too far and too soon, fails.
    f.move({80, 0}, 1.1);
    EXPECT_EQ(swipe.state(), GestureState::Ended);
    EXPECT_EQ(press.state(), GestureState::Failed);
}

TEST(GestureRecognizer, disablingCancelsARunningGesture)
{
    ui::PanGestureRecognizer pan;
    const auto actions = recordActions(pan);
    auto f = finger(pan);
    f.down({0, 0}, 0);
    f.move({30, 0}, 0.1);
    // Disabling reports the cancelling at once, without waiting for another touch, so whoever
    // follows the gesture can clean up.
    pan.setEnabled(false);
    EXPECT_EQ(pan.state(), GestureState::Cancelled);
    EXPECT_EQ(actions->back(), GestureState::Cancelled);
    f.move({60, 0}, 0.2);  // ignored while disabled
    // Began and Cancelled, with nothing added by the ignored move.
    EXPECT_EQ(actions->size(), 2u);
    pan.setEnabled(true);
    // Enabling again clears the old Cancelled state, so the recogniser is ready for a new touch.
    EXPECT_EQ(pan.state(), GestureState::Possible);
}

TEST(GestureRecognizer, cancelledTouchCancelsOrFails)
{
    ui::PanGestureRecognizer running;
    auto f = finger(running);
    f.down({0, 0}, 0);
    f.move({30, 0}, 0.1);
    // Here the pan has already begun and its actions have been called, so it ends in Cancelled.
    f.send(Phase::Cancelled, {30, 0}, 0.2);
    EXPECT_EQ(running.state(), GestureState::Cancelled);

    ui::PanGestureRecognizer undecided;
    auto g = finger(undecided);
    g.down({0, 0}, 0);
    // This pan had not begun when its touch was taken away, so there is nothing to cancel and it
    // simply fails.
    g.send(Phase::Cancelled, {0, 0}, 0.1);
    EXPECT_EQ(undecided.state(), GestureState::Failed);
}

}  // namespace
