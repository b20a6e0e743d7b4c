// Fingers on a touch screen: which modes let them pan and pinch, and how the view follows them.

#include "editor/TouchNavigation.h"

#include <gtest/gtest.h>

using namespace editor;
using Finger = TouchNavigation::Finger;

namespace {

// Fields in order, as the rows below use them: the view scrolls, it pans, the fewest and the most
// fingers a pan takes, and the kinds of touch it accepts.
const ScrollProfile kOneFinger{true, true, 1, 2, ALLOWEDTOUCHTYPE::all};
const ScrollProfile kTwoFingers{true, true, 2, 2, ALLOWEDTOUCHTYPE::all};

}  // namespace

TEST(TouchNavigationTest, TheModesProfileDecidesWhichFingersNavigate)
{
    // kOneFinger allows one finger, yet with singleFingerPans false that finger draws instead, so
    // the profile alone does not decide.
    const struct {
        const char *why;
        ScrollProfile profile;
        bool pinch;
        bool singleFingerPans;
        int fingers;
        bool navigates;
    } rows[] = {
        {"one finger where it pans", kOneFinger, true, true, 1, true},
        {"one finger where it draws", kOneFinger, true, false, 1, false},
        {"one finger when the pan needs two", kTwoFingers, true, true, 1, false},
        {"two fingers when the pan needs two", kTwoFingers, false, false, 2, true},
        {"two fingers pinch even without a pan", {true, false, 1, 2, ALLOWEDTOUCHTYPE::all}, true, true, 2, true},
        {"no pan and no pinch", {true, false, 1, 2, ALLOWEDTOUCHTYPE::all}, false, true, 2, false},
        {"a pan for the stylus only", {true, true, 1, 2, ALLOWEDTOUCHTYPE::pencilonly}, false, true, 2, false},
        {"a pan for fingers only", {true, true, 1, 2, ALLOWEDTOUCHTYPE::fingeronly}, false, true, 1, true},
        {"three fingers are more than the pan takes", kOneFinger, true, true, 3, false},
        {"a view that does not scroll", {false, true, 1, 2, ALLOWEDTOUCHTYPE::all}, false, true, 2, false},
    };
    for (const auto &row : rows) {
        TouchNavigation navigation;
        QList<Finger> down;
        for (int i = 0; i < row.fingers; ++i)
            down.append({i, QPointF(100 + 50 * i, 100)});
        navigation.update(down, row.profile, row.pinch, row.singleFingerPans);
        EXPECT_EQ(navigation.isNavigating(), row.navigates) << row.why;
    }
}

TEST(TouchNavigationTest, TwoFingersPanByTheirCentreAndPinchAboutIt)
{
    TouchNavigation navigation;
    // The first update only sets the centre, (150, 100), and the distance, 100, that the next one
    // is measured against.
    EXPECT_FALSE(navigation.update({{1, {100, 100}}, {2, {200, 100}}}, kTwoFingers, true, false))
        << "fingers just down do not move the view";
    // Both fingers move by (10, 20): the centre goes to (160, 120) and the distance stays 100,
    // hence scale 1.
    auto step = navigation.update({{1, {110, 120}}, {2, {210, 120}}}, kTwoFingers, true, false);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->pan, QPointF(10, 20));
    EXPECT_DOUBLE_EQ(step->scale, 1);
    // Each step is relative to the update before it, not to the first: 100 apart becomes 200,
    // about a centre that stays at (160, 120).
    step = navigation.update({{1, {60, 120}}, {2, {260, 120}}}, kTwoFingers, true, false);
    ASSERT_TRUE(step);
    EXPECT_DOUBLE_EQ(step->scale, 2) << "twice as far apart";
    EXPECT_EQ(step->centre, QPointF(160, 120));
    EXPECT_EQ(step->pan, QPointF(0, 0));
    // The plain ratio would be 1/200, shrinking the view to almost nothing.
    step = navigation.update({{1, {160, 120}}, {2, {161, 120}}}, kTwoFingers, true, false);
    ASSERT_TRUE(step);
    EXPECT_DOUBLE_EQ(step->scale, 1) << "fingers that meet give no scale";
}

TEST(TouchNavigationTest, ChangingFingersStartsAgainWithoutAJump)
{
    TouchNavigation navigation;
    navigation.update({{1, {100, 100}}}, kOneFinger, true, true);
    auto step = navigation.update({{1, {100, 130}}}, kOneFinger, true, true);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->pan, QPointF(0, 30));
    // The centre goes from (100, 130) to (200, 130), a pan of 100 had the measurement not started
    // again.
    EXPECT_FALSE(navigation.update({{1, {100, 130}}, {2, {300, 130}}}, kOneFinger, true, true))
        << "a second finger moves the centre but not the view";
    EXPECT_FALSE(navigation.update({{2, {300, 130}}}, kOneFinger, true, true)) << "nor does lifting the first";
    // Measured from finger 2's own last place, 300 to 290, though it was not the finger that began
    // the pan.
    step = navigation.update({{2, {290, 130}}}, kOneFinger, true, true);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->pan, QPointF(-10, 0));
    // An empty list stands for all fingers lifted, and it ends the navigation.
    EXPECT_FALSE(navigation.update({}, kOneFinger, true, true));
    EXPECT_FALSE(navigation.isNavigating());
}
