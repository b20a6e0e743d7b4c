/*
 * Drives a real CircularCarousel through its public calls, mouse events and direct gesture
 * reports, and checks where the row rests, which views it holds and whom it tells. The fixture
 * supplies the clock and the animator, so motion follows the time a test sets and the frames it
 * steps, while completions and delayed calls wait until a test runs them. The data source and the
 * delegate write into one shared log, which makes the order of calls between them comparable. A
 * typical test attaches both, clears the log, acts, and then reads the log and the offsets.
 */
#include "Screenshot.h"

#include "platform/ui/GestureEventFilter.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "ui/components/carousel/CarouselAnimator.h"
#include "ui/components/carousel/CircularCarousel.h"
#include "ui/components/carousel/CircularCarouselItemContainer.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace components;

namespace components {

// The frame step, the recognisers' reports and the motion state that the carousel keeps to itself.
struct CircularCarouselTestAccess {
    static void step(CircularCarousel &carousel) { carousel.step(); }
    static bool frameTimerRunning(const CircularCarousel &carousel) { return carousel.isAnimationRunning(); }
    // Skips the recogniser, so a test can state translation and velocity exactly instead of
    // depending on the timing of mouse events. Translation is counted from the start of the drag,
    // in pixels, and negative values move the row forwards.
    static void pan(CircularCarousel &carousel, ui::GestureState state, const QPointF &translation,
                    const QPointF &velocity)
    {
        carousel.didPanWithGesture(state, translation, velocity);
    }
    static bool panShouldBegin(const CircularCarousel &carousel, const QPointF &translation)
    {
        return carousel.panGestureShouldBegin(translation);
    }
    // In items per second and positive forwards: a pan at -1000 pixels a second over items 100
    // wide gives 10.
    static double startVelocity(const CircularCarousel &carousel) { return carousel.m_startVelocity; }
    // May lie outside the row while a wrapping scroll runs, such as 5 in a row of five items or
    // -1; it is brought back into range when the scroll arrives.
    static double endOffset(const CircularCarousel &carousel) { return carousel.m_endOffset; }
    static double scrollDuration(const CircularCarousel &carousel) { return carousel.m_scrollDuration; }
    // The settle value: -1 just after the row moved forwards onto the next item, then back to 0
    // over the following frames.
    static double toggle(const CircularCarousel &carousel) { return carousel.m_toggle; }
    static bool didDrag(const CircularCarousel &carousel) { return carousel.m_didDrag; }
    // Returns the carousel's own vector, so a reference taken before a step also shows what that
    // step adds.
    static const std::vector<QWidget *> &itemViewPool(const CircularCarousel &carousel)
    {
        return carousel.m_itemViewPool;
    }
    static CircularCarouselItemContainer *containerOf(const CircularCarousel &carousel, const QWidget *view)
    {
        return carousel.containerOf(view);
    }
    // Ordered from back to front; the current item comes last.
    static std::vector<QWidget *> depthSortedItemViews(const CircularCarousel &carousel)
    {
        return carousel.depthSortedItemViews();
    }
    static QWidget *contentView(const CircularCarousel &carousel) { return carousel.m_contentView; }
};

}  // namespace components

namespace {

using Access = CircularCarouselTestAccess;

// A round, numbered item, so screenshots show which item is where.
class NumberedItem : public QWidget {
public:
    int number = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Steps of 47 degrees keep neighbouring numbers far apart in hue; item 8 comes to 376 and
        // wraps to 16.
        painter.setBrush(QColor::fromHsv((number * 47) % 360, 120, 230));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        painter.setPen(Qt::black);
        QFont font = painter.font();
        // The digits grow with the item: 30 pixels in a view 90 high.
        font.setPixelSize(height() / 3);
        painter.setFont(font);
        painter.drawText(rect(), Qt::AlignCenter, QString::number(number));
    }
};

// One log serves both fakes, so a list of its calls shows the order across data source and
// delegate.
struct Log {
    std::vector<std::string> calls;
    void add(const std::string &call) { calls.push_back(call); }
    // Compares whole entries, so "willScrollTo 1" is not found in "willScrollTo 10".
    bool contains(const std::string &call) const
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

class FakeDataSource : public CircularCarouselDataSource {
public:
    // Keeps a reference to the log, which therefore has to live longer than the source. Count and
    // start stay changeable, and a change takes effect when the carousel next asks.
    explicit FakeDataSource(Log &log, qint64 count = 10, qint64 start = 0)
        : log(log), count(count), start(start)
    {
    }

    qint64 carouselNumberOfItems(CircularCarousel &) override
    {
        log.add("numberOfItems");
        return count;
    }
    QWidget *carouselViewForItem(CircularCarousel &, qint64 item, QWidget *reusing) override
    {
        log.add("viewFor " + std::to_string(item));
        // These checks run for each request in each test, so an index outside the row fails a test
        // that is about something else too.
        EXPECT_GE(item, 0);
        EXPECT_LT(item, count);
        // Counts how often a used view was offered, which is how the tests tell recycling from
        // fresh loading.
        reusedOffers += reusing ? 1 : 0;
        // The cast holds because the views handed out here are all NumberedItems. A reused view
        // still carries its former number and size, so both are set again.
        auto *view = reusing ? static_cast<NumberedItem *>(reusing) : new NumberedItem;
        view->number = int(item);
        view->resize(itemSize);
        return view;
    }
    qint64 carouselStartingItemIndex(CircularCarousel &) override
    {
        log.add("startingIndex");
        return start;
    }

    Log &log;
    qint64 count;
    qint64 start;
    // The width of 100 also becomes the slot width unless the delegate answers ItemWidth, so in
    // most tests 100 pixels are one item.
    QSize itemSize{100, 80};
    int reusedOffers = 0;
};

class FakeDelegate : public CircularCarouselDelegate {
public:
    explicit FakeDelegate(Log &log) : log(log) {}

    void carouselWillBeginScrollingAnimation(CircularCarousel &) override { log.add("willBegin"); }
    void carouselDidEndScrollingAnimation(CircularCarousel &) override { log.add("didEnd"); }
    void carouselCurrentItemIndexDidChange(CircularCarousel &, qint64 index) override
    {
        log.add("currentChanged " + std::to_string(index));
    }
    void carouselWillScrollToItem(CircularCarousel &, qint64 index) override
    {
        log.add("willScrollTo " + std::to_string(index));
    }
    void carouselDidSelectItem(CircularCarousel &, qint64 index) override
    {
        log.add("didSelect " + std::to_string(index));
    }
    QVariant carouselValueForOption(CircularCarousel &, CircularCarouselOption option,
                                    const QVariant &value) override
    {
        log.add("option " + std::to_string(int(option)));
        const auto it = answers.find(option);
        // Without a prepared answer the carousel's own value goes back unchanged, so a test sets
        // only the options it is about.
        return it == answers.end() ? value : it->second;
    }
    bool carouselShouldSelectItem(CircularCarousel &, qint64 index) override
    {
        log.add("shouldSelect " + std::to_string(index));
        // The question is logged before the answer, so a refusal still leaves "shouldSelect" in
        // the log.
        return allowSelection;
    }
    // Not logged, so the exact call lists in the tests need not include spacing questions.
    double carouselItemSpacingAtOffset(CircularCarousel &, double offset) override
    {
        return toolbarSpacing ? 1 - std::abs(0.12 * offset) : 1.0;
    }

    // The phone toolbar's answers.
    void answerLikeToolbar()
    {
        // The carousel picks these up when it reads its options, so call this before attach, whose
        // layout pass does so.
        answers[CircularCarouselOption::FadeMin] = -2.0;
        answers[CircularCarouselOption::FadeMax] = 2.0;
        answers[CircularCarouselOption::ScaleFalloff] = 0.2;
        answers[CircularCarouselOption::MinScale] = 0.435;
        answers[CircularCarouselOption::MaxScale] = 0.95;
        toolbarSpacing = true;
    }

    Log &log;
    std::map<CircularCarouselOption, QVariant> answers;
    bool allowSelection = true;
    bool toolbarSpacing = false;
};

// Runs the animations block at once, as the real animator does, and keeps completions and delayed
// calls until the test runs them.
class FakeAnimator : public CarouselAnimator {
public:
    struct Call {
        double duration;
        double delay;
        ui::AnimationCurve curve;
        std::function<void()> completion;
    };
    void animate(double duration, double delay, ui::AnimationCurve curve, std::function<void()> animations,
                 std::function<void()> completion) override
    {
        // Run before the call is recorded, so the end state of the views can be checked as soon as
        // the carousel returns.
        animations();
        calls->push_back({duration, delay, curve, std::move(completion)});
    }
    void performAfter(double delay, std::function<void()> action) override
    {
        delayed->push_back({delay, std::move(action)});
    }
    // Points at vectors in the fixture, because the carousel takes ownership of the animator and a
    // test could not reach its members afterwards. Both pointers have to be set before the first
    // animation.
    std::vector<Call> *calls;
    std::vector<std::pair<double, std::function<void()>>> *delayed;
};

class CircularCarouselTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The size fixes the numbers used below: the centre is (187.5, 60), and with items 100
        // wide the window holds 6.
        carousel.resize(375, 120);
        carousel.setClock([this] { return now; });
        auto animator = std::make_unique<FakeAnimator>();
        animator->calls = &animations;
        animator->delayed = &delayed;
        carousel.setAnimator(std::move(animator));
    }

    // Brings the row to rest with its views loaded. The delegate goes first so that its options
    // can be asked, setting the source reloads, the layout pass creates the views, and the
    // remaining frames run out. The log then holds the calls of the start, so most tests clear it.
    void attach(qint64 count = 10, qint64 start = 0)
    {
        source.count = count;
        source.start = start;
        carousel.setDelegate(&delegate);
        carousel.setDataSource(&source);
        carousel.layoutIfNeeded();
        settle();
    }

    // Runs frames until every motion has stopped (at most a few seconds of frames).
    void settle()
    {
        // The clock moves before the step, because positions follow from elapsed time. The limit
        // of 600 frames, ten seconds of carousel time, keeps a motion that does not stop from
        // hanging the test.
        for (int frame = 0; frame < 600 && Access::frameTimerRunning(carousel); ++frame) {
            now += 1.0 / 60.0;
            Access::step(carousel);
        }
    }

    // A click, and a quick stroke, of the mouse on the carousel, as its recognisers see them.
    void click(const QPointF &point)
    {
        // The last argument is what is held after the event: the left button on a press, nothing
        // on a release.
        mouse(QEvent::MouseButtonPress, point, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, point, Qt::NoButton);
    }
    void stroke(const QPointF &from, const QPointF &to)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // A stop half way gives the recognisers two moves to judge the direction by.
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    void mouse(QEvent::Type type, const QPointF &point, Qt::MouseButtons buttons)
    {
        // Events go to the content view, since the gesture filter watches that and not the
        // carousel itself.
        QWidget *view = Access::contentView(carousel);
        // A move is caused by no button, although one may be held; Qt keeps the two apart.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, point, view->mapToGlobal(point), button, buttons, Qt::NoModifier);
        // Delivered before the call returns, so the event may live on the stack and the result can
        // be checked on the next line.
        QCoreApplication::sendEvent(view, &event);
    }
    // A stroke of 120 pixels to the left, which steps forwards to the next item.
    void swipeLeft() { stroke(QPointF(250, 60), QPointF(130, 60)); }
    void swipeRight() { stroke(QPointF(130, 60), QPointF(250, 60)); }

    // In order of index, not of place on the screen: a window around item 0 of ten reads 0, 1, 2,
    // 7, 8, 9.
    std::vector<qint64> loadedIndices() const
    {
        std::vector<qint64> keys;
        for (const auto &[index, view] : carousel.itemViews())
            keys.push_back(index);
        return keys;
    }

    // Meant for items that are loaded, as it starts from their view.
    CircularCarouselItemContainer *containerAt(qint64 index) const
    {
        return Access::containerOf(carousel, carousel.itemViewAtIndex(index));
    }

    // In seconds. Frames see time pass only when a test or settle adds to it.
    double now = 100;
    // The order of these members matters: the fakes refer to the log, and the carousel comes last
    // so that it is destroyed first, while its clock, delegate, data source and the animator's
    // vectors still exist.
    Log log;
    FakeDataSource source{log};
    FakeDelegate delegate{log};
    std::vector<FakeAnimator::Call> animations;
    std::vector<std::pair<double, std::function<void()>>> delayed;
    CircularCarousel carousel;
};

TEST_F(CircularCarouselTest, StartsWithTapAndSwipeButNoPanAndNothingLoaded)
{
    EXPECT_TRUE(carousel.tapEnabled());
    EXPECT_TRUE(carousel.swipeEnabled());
    EXPECT_FALSE(carousel.panEnabled());
    EXPECT_EQ(carousel.numberOfItems(), 0);
    EXPECT_TRUE(carousel.itemViews().empty());
    EXPECT_TRUE(carousel.wrapEnabled());
    EXPECT_DOUBLE_EQ(carousel.decelerationRate(), 0.95);
    // Interface files set these by name.
    EXPECT_TRUE(carousel.setProperty("wrapEnabled", false));
    EXPECT_FALSE(carousel.wrapEnabled());
    EXPECT_TRUE(carousel.setProperty("panEnabled", true));
    EXPECT_TRUE(carousel.panEnabled());
}

TEST_F(CircularCarouselTest, GestureSwitchesAddEachRecogniserOnce)
{
    auto *filter = carousel.findChild<ui::GestureEventFilter *>();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->view(), Access::contentView(carousel));
    // One for the tap and one for each of the two swipe directions.
    EXPECT_EQ(filter->coordinator().recognizers().size(), 3u);
    const auto swipes = [&] {
        std::vector<ui::SwipeGestureRecognizer *> found;
        for (ui::GestureRecognizer *recognizer : filter->coordinator().recognizers()) {
            if (auto *swipe = dynamic_cast<ui::SwipeGestureRecognizer *>(recognizer))
                found.push_back(swipe);
        }
        return found;
    };
    const std::vector<ui::SwipeGestureRecognizer *> before = swipes();
    ASSERT_EQ(before.size(), 2u);
    // Switching on what is already on must keep the same objects; the pointers are compared, not
    // just their number.
    carousel.setSwipeEnabled(true);
    EXPECT_EQ(swipes(), before);
    EXPECT_EQ(before[0]->direction, ui::SwipeDirection::Left);
    EXPECT_EQ(before[1]->direction, ui::SwipeDirection::Right);
    carousel.setPanEnabled(true);
    carousel.setPanEnabled(true);
    // Switched on twice, the pan was still added once: three and one make four.
    EXPECT_EQ(filter->coordinator().recognizers().size(), 4u);
    carousel.setSwipeEnabled(false);
    carousel.setTapEnabled(false);
    EXPECT_FALSE(carousel.swipeEnabled());
    EXPECT_TRUE(swipes().empty());
    // What remains is the pan, whose switch was not touched.
    EXPECT_EQ(filter->coordinator().recognizers().size(), 1u);
}

TEST_F(CircularCarouselTest, DataSourceBeforeDelegateReloadsWithoutOptionsThenDelegateRelayouts)
{
    source.start = 2;
    carousel.setDataSource(&source);
    EXPECT_EQ(carousel.numberOfItems(), 10);
    EXPECT_DOUBLE_EQ(carousel.scrollOffset(), 2);
    EXPECT_EQ(log.calls.front(), "numberOfItems");
    EXPECT_FALSE(log.contains("option 0"));

    log.calls.clear();
    carousel.setDelegate(&delegate);
    // Setting the delegate asks it nothing at once; it only requests a layout pass.
    EXPECT_TRUE(log.calls.empty());
    // Delivers the waiting layout request by hand, as no event loop runs in the test.
    QCoreApplication::sendPostedEvents(&carousel, QEvent::LayoutRequest);
    // The layout pass reads the options and snaps to the current item.
    EXPECT_TRUE(log.contains("option 0"));
    EXPECT_TRUE(log.contains("option 9"));
    EXPECT_TRUE(log.contains("willScrollTo 2"));
}

TEST_F(CircularCarouselTest, ReloadAtRestAsksInOrderAndLeavesLoadingToTheLayoutPass)
{
    carousel.setDelegate(&delegate);
    carousel.setDataSource(&source);
    // The starting index is where the row already is: nothing moves, nothing is loaded yet.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"numberOfItems", "startingIndex", "willScrollTo 0"}));
    EXPECT_TRUE(carousel.itemViews().empty());
    carousel.layoutIfNeeded();
    EXPECT_FALSE(carousel.itemViews().empty());
}

TEST_F(CircularCarouselTest, ReloadMovesOffAFractionalPositionAndNotifies)
{
    attach(10, 0);
    // Leaves the row between items, so the reload has to move it, unlike the reload at rest above.
    carousel.setScrollOffset(2.3);
    log.calls.clear();
    // Set back because moving the row may already have offered used views.
    source.reusedOffers = 0;
    source.start = 2;
    carousel.reloadData();
    EXPECT_DOUBLE_EQ(carousel.scrollOffset(), 2.0);
    ASSERT_GE(log.calls.size(), 4u);
    EXPECT_EQ(log.calls[0], "numberOfItems");
    EXPECT_EQ(log.calls[1], "startingIndex");
    EXPECT_EQ(log.calls[2], "willScrollTo 2");
    EXPECT_TRUE(log.contains("viewFor 2"));
    // 2.3 was already at item 2: the current item did not change.
    EXPECT_FALSE(log.contains("currentChanged 2"));
    // The old views are released, not offered for reuse.
    EXPECT_EQ(source.reusedOffers, 0);
    EXPECT_TRUE(Access::itemViewPool(carousel).empty());
}

TEST_F(CircularCarouselTest, LoadsOnlyTheVisibleWindowAndRecyclesTheRest)
{
    attach(10, 0);
    // 375 wide, 100 per item: 6 indices around item 0, wrapping.
    EXPECT_EQ(carousel.numberOfVisibleItems(), 6);
    // Three items before the current one and two after it make the window of six; from item 0 the
    // three before are 7, 8 and 9.
    EXPECT_EQ(loadedIndices(), (std::vector<qint64>{0, 1, 2, 7, 8, 9}));
    for (const auto &[index, view] : carousel.itemViews()) {
        ASSERT_NE(Access::containerOf(carousel, view), nullptr);
        EXPECT_EQ(Access::containerOf(carousel, view)->parentWidget(), Access::contentView(carousel));
    }
    carousel.setScrollOffset(5);
    // Items 2 and 7 stay from the former window, 0, 1, 8 and 9 leave, and 3 to 6 are new, so there
    // are dropped views to offer again.
    EXPECT_EQ(loadedIndices(), (std::vector<qint64>{2, 3, 4, 5, 6, 7}));
    EXPECT_GT(source.reusedOffers, 0);
    // Dropped views wait, off the screen, in their containers.
    for (QWidget *pooled : Access::itemViewPool(carousel)) {
        ASSERT_NE(Access::containerOf(carousel, pooled), nullptr);
        EXPECT_NE(Access::containerOf(carousel, pooled)->parentWidget(), Access::contentView(carousel));
    }
}

TEST_F(CircularCarouselTest, NarrowRowWithoutWrappingNeverAsksForMissingItems)
{
    // Set before attach, because the options are read in its layout pass.
    delegate.answers[CircularCarouselOption::Wrap] = false;
    attach(3, 0);
    // The window would hold six but ends at the three items there are. The data source also fails
    // the test on any index outside them.
    EXPECT_EQ(loadedIndices(), (std::vector<qint64>{0, 1, 2}));
}

TEST_F(CircularCarouselTest, FadedItemsGetNoView)
{
    delegate.answerLikeToolbar();
    attach(10, 5);
    // Offsets beyond 3 have opacity 0.
    EXPECT_EQ(loadedIndices(), (std::vector<qint64>{3, 4, 5, 6, 7}));
    EXPECT_NEAR(containerAt(5)->state().transform.scale, 0.95, 1e-9);
    EXPECT_NEAR(containerAt(6)->state().transform.scale, 0.75, 1e-9);
    // One item at a spacing of 0.88 is 88 pixels; two items at 0.76 are 152, to the left for item
    // 3.
    EXPECT_NEAR(containerAt(6)->state().transform.translateX, 88, 1e-9);
    EXPECT_NEAR(containerAt(3)->state().transform.translateX, -152, 1e-9);
    EXPECT_DOUBLE_EQ(containerAt(7)->state().opacity, 1);
    EXPECT_EQ(containerAt(5)->state().centre, QPointF(187.5, 60));
}

TEST_F(CircularCarouselTest, OnlyTheCurrentItemTakesTouches)
{
    attach(10, 0);
    // Half way between two items, rounding away from zero makes item 3 the current one, so exactly
    // one of two equally near items takes touches.
    carousel.setScrollOffset(2.5);
    EXPECT_EQ(carousel.currentItemIndex(), 3);
    for (const auto &[index, view] : carousel.itemViews())
        EXPECT_EQ(Access::containerOf(carousel, view)->isInteractive(), index == 3) << index;
}

TEST_F(CircularCarouselTest, FurtherItemsStackBehindAndAreHitFirst)
{
    // Items wider than their slots overlap their neighbours.
    source.itemSize = QSize(100, 80);
    // Slots of 60 under views 100 wide make neighbours overlap by 40 pixels.
    delegate.answers[CircularCarouselOption::ItemWidth] = 60.0;
    attach(10, 0);
    const std::vector<QWidget *> order = Access::depthSortedItemViews(carousel);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back(), carousel.itemViewAtIndex(0));
    // Item 2 (120 to the right) sits behind item 1 (60 to the right).
    const auto position = [&](qint64 index) {
        return std::find(order.begin(), order.end(), carousel.itemViewAtIndex(index)) - order.begin();
    };
    EXPECT_LT(position(2), position(1));
    // Where the slots of items 1 and 2 would both be hit, the one further back answers.
    const QPointF centre(187.5, 60);
    EXPECT_EQ(carousel.itemViewAtPoint(centre), carousel.itemViewAtIndex(0));
    // This point lies over both views, as item 1 covers 10 to 110 from the centre and item 2
    // covers 70 to 170, but inside the slot of item 1 alone, 30 to 90. Item 1 answers.
    EXPECT_EQ(carousel.itemViewAtPoint(centre + QPointF(89, 0)), carousel.itemViewAtIndex(1));
    // Views are 80 high around y = 60 and so begin at 20; a point at 5 is above them.
    EXPECT_EQ(carousel.itemViewAtPoint(QPointF(5, 5)), nullptr);
}

TEST_F(CircularCarouselTest, ScrollOffsetSetterNotifiesOnlyOnChange)
{
    attach(10, 0);
    log.calls.clear();
    // The row is already at 0, so not even the layout calls are repeated.
    carousel.setScrollOffset(0);
    EXPECT_TRUE(log.calls.empty());
    carousel.setScrollOffset(1);
    EXPECT_TRUE(log.contains("currentChanged 1"));
    // Setting the offset moves the row without announcing a target; the announcement belongs to
    // scrolling to an item.
    EXPECT_FALSE(log.contains("willScrollTo 1"));
}

TEST_F(CircularCarouselTest, ScrollToItemWithoutDurationJumps)
{
    attach(5, 0);
    log.calls.clear();
    carousel.scrollToItem(qint64(3), 0.0);
    EXPECT_EQ(log.calls.front(), "willScrollTo 3");
    // A duration of 0 moves the row within the call, so no animation is announced and nothing is
    // left for the frames to do.
    EXPECT_FALSE(log.contains("willBegin"));
    EXPECT_DOUBLE_EQ(carousel.scrollOffset(), 3);
    EXPECT_FALSE(carousel.isScrolling());
}

TEST_F(CircularCarouselTest, AnimatedScrollEasesAndTakesTheShortWayRound)
{
    attach(5, 4);
    log.calls.clear();
    carousel.scrollToItem(qint64(0), 0.4);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"willScrollTo 0", "willBegin"}));
    EXPECT_TRUE(carousel.isScrolling());
    // The target is kept unwrapped: from 4 the short way to item 0 leads forwards to 5, where a
    // target of 0 would run back through the whole row.
    EXPECT_DOUBLE_EQ(Access::endOffset(carousel), 5);
    EXPECT_TRUE(Access::frameTimerRunning(carousel));

    // Half of the 0.4 s, where the easing is also at one half, giving 4.5. That rounds to 5, which
    // is item 0, so the current item changes here and not at the end.
    now += 0.2;
    Access::step(carousel);
    EXPECT_NEAR(carousel.scrollOffset(), 4.5, 1e-9);
    // Forwards onto the next item gives a settle value of -1.
    EXPECT_DOUBLE_EQ(Access::toggle(carousel), -1);
    EXPECT_TRUE(log.contains("currentChanged 0"));

    now += 0.2;
    Access::step(carousel);
    // On arrival the unwrapped 5 is brought back into the row as 0.
    EXPECT_DOUBLE_EQ(carousel.scrollOffset(), 0);
    EXPECT_FALSE(carousel.isScrolling());
    EXPECT_EQ(log.calls.back(), "didEnd");
    // The scroll has ended, but frames may still run until the settle value is back at 0; only
    // then does the timer stop.
    settle();
    EXPECT_FALSE(Access::frameTimerRunning(carousel));
    EXPECT_DOUBLE_EQ(Access::toggle(carousel), 0);
}

TEST_F(CircularCarouselTest, AnimatedScrollWithoutWrappingEndsInsideTheItems)
{
    delegate.answers[CircularCarouselOption::Wrap] = false;
    attach(5, 0);
    // Without wrapping the target is limited when the scroll starts, 0 + 9 to the last item 4, so
    // the row does not run past the end and return.
    carousel.scrollByOffset(9, 0.4);
    EXPECT_DOUBLE_EQ(Access::endOffset(carousel), 4);
    // Replaces the running scroll. No frame has passed, so it counts from 0, and -3 is limited to
    // 0.
    carousel.scrollByOffset(-3, 0.4);
    EXPECT_DOUBLE_EQ(Access::endOffset(carousel), 0);
}

TEST_F(CircularCarouselTest, ScrollByNumberOfItems)
{
    attach(10, 0);
    carousel.setScrollOffset(2.3);
    // The clock stands still between these calls, so each one counts from 2.3 again and replaces
    // the target before it.
    carousel.scrollByNumberOfItems(1, 0.4);
    EXPECT_DOUBLE_EQ(Access::endOffset(carousel), 3);
    carousel.scrollByNumberOfItems(-1, 0.4);
    EXPECT_DOUBLE_EQ(Access::endOffset(carousel), 2);
    carousel.scrollByNumberOfItems(0, 0.4);
    EXPECT_DOUBLE_EQ(Access::endOffset(carousel), 2);
    // Without a duration it counts from the current item and jumps.
    carousel.scrollByNumberOfItems(-3, 0.0);
    // The current item is 2, and 2 - 3 = -1 wraps to 9.
    EXPECT_DOUBLE_EQ(carousel.scrollOffset(), 9);
}

TEST_F(CircularCarouselTest, LayoutPassDuringAnAnimatedScrollDoesNotSnapAgain)
{
    attach(10, 0);
    carousel.scrollToItem(qint64(3), 0.4);
    log.calls.clear();
    // At rest a layout pass snaps to the current item. Doing so here would cancel the scroll, so
    // the running target of 3 has to survive the pass.
    carousel.setNeedsLayout();
    carousel.layoutIfNeeded();
    EXPECT_FALSE(log.contains("willScrollTo 3"));
    EXPECT_FALSE(log.contains("willScrollTo 0"));
    EXPECT_TRUE(carousel.isScrolling());
    EXPECT_DOUBLE_EQ(Access::endOffset(carousel), 3);
}

TEST_F(CircularCarouselTest, FlingDeceleratesThenSettlesOnAnItem)
{
    carousel.setPanEnabled(true);
    attach(10, 0);
    // Began takes the starting point from which later translations are measured.
    Access::pan(carousel, ui::GestureState::Began, QPointF(0, 0), QPointF());
    EXPECT_TRUE(carousel.isDragging());
    // 30 points to the left at 1000 points per second: 0.3 items forwards, 10 items per second.
    Access::pan(carousel, ui::GestureState::Changed, QPointF(-30, 0), QPointF(-1000, 0));
    EXPECT_NEAR(carousel.scrollOffset(), 0.3, 1e-9);
    EXPECT_NEAR(Access::startVelocity(carousel), 10, 1e-9);
    Access::pan(carousel, ui::GestureState::Ended, QPointF(-30, 0), QPointF(-1000, 0));
    EXPECT_FALSE(carousel.isDragging());
    EXPECT_TRUE(carousel.isDecelerating());
    // A release that turns into a fling is not kept as a drag, unlike the slow release in the next
    // test.
    EXPECT_FALSE(Access::didDrag(carousel));
    // The fling starts where the finger left the row: 0.3 plus 1.667 items is about 1.967, reached
    // after 1/3 s.
    EXPECT_NEAR(Access::endOffset(carousel), 0.3 + 100.0 / 60.0, 1e-9);
    EXPECT_NEAR(Access::scrollDuration(carousel), 1.0 / 3.0, 1e-9);

    log.calls.clear();
    settle();
    EXPECT_FALSE(carousel.isDecelerating());
    EXPECT_FALSE(carousel.isScrolling());
    // The fling ends just short of item 2, and a second, short scroll closes the gap; that one
    // announces "willScrollTo 2".
    EXPECT_DOUBLE_EQ(carousel.scrollOffset(), 2);
    EXPECT_TRUE(log.contains("willScrollTo 2"));
    EXPECT_FALSE(Access::frameTimerRunning(carousel));
}

TEST_F(CircularCarouselTest, SlowReleaseSettlesOnTheCurrentItem)
{
    carousel.setPanEnabled(true);
    attach(10, 0);
    Access::pan(carousel, ui::GestureState::Began, QPointF(0, 0), QPointF());
    // 200 pixels a second are 2 items a second, which is exactly the limit and not above it, so no
    // fling starts. From 0.3 the nearest item is 0.
    Access::pan(carousel, ui::GestureState::Changed, QPointF(-30, 0), QPointF(-200, 0));
    EXPECT_DOUBLE_EQ(Access::startVelocity(carousel), 2);
    log.calls.clear();
    Access::pan(carousel, ui::GestureState::Ended, QPointF(-30, 0), QPointF(-200, 0));
    EXPECT_FALSE(carousel.isDecelerating());
    EXPECT_TRUE(Access::didDrag(carousel));
    EXPECT_EQ(log.calls.front(), "willScrollTo 0");
    settle();
    EXPECT_DOUBLE_EQ(carousel.scrollOffset(), 0);
}

TEST_F(CircularCarouselTest, BouncingRowStopsFollowingOneItemPastTheEnd)
{
    carousel.setPanEnabled(true);
    delegate.answers[CircularCarouselOption::Wrap] = false;
    attach(5, 0);
    Access::pan(carousel, ui::GestureState::Began, QPointF(0, 0), QPointF());
    // Dragging right moves the row backwards. It started inside its items, so this first half item
    // follows the finger fully.
    Access::pan(carousel, ui::GestureState::Changed, QPointF(50, 0), QPointF(100, 0));
    EXPECT_NEAR(carousel.scrollOffset(), -0.5, 1e-9);
    // Half an item beyond the end, the row follows half of the finger.
    Access::pan(carousel, ui::GestureState::Changed, QPointF(150, 0), QPointF(100, 0));
    // The translation is a total, so this step adds 100 pixels, one item. Half of it counts, which
    // takes the row from -0.5 to -1.0, and the velocity of -1 is halved as well.
    EXPECT_NEAR(carousel.scrollOffset(), -1.0, 1e-9);
    EXPECT_NEAR(Access::startVelocity(carousel), -0.5, 1e-9);
    Access::pan(carousel, ui::GestureState::Changed, QPointF(400, 0), QPointF(100, 0));
    // A whole item out the row follows by nothing, however far the finger goes on, and its
    // velocity is 0.
    EXPECT_NEAR(carousel.scrollOffset(), -1.0, 1e-9);
    EXPECT_DOUBLE_EQ(Access::startVelocity(carousel), 0);

    // Released beyond the end, it springs back onto the first item.
    Access::pan(carousel, ui::GestureState::Ended, QPointF(400, 0), QPointF(0, 0));
    settle();
    EXPECT_DOUBLE_EQ(carousel.scrollOffset(), 0);
}

TEST_F(CircularCarouselTest, DidScrollLimitsABouncingRowAndStopsItsVelocity)
{
    carousel.setPanEnabled(true);
    delegate.answers[CircularCarouselOption::Wrap] = false;
    attach(5, 4);
    Access::pan(carousel, ui::GestureState::Began, QPointF(0, 0), QPointF());
    // The share that follows is taken from the position before the move. That was 4, not yet past
    // the end, so the full 0.95 counts.
    Access::pan(carousel, ui::GestureState::Changed, QPointF(-95, 0), QPointF(-900, 0));
    EXPECT_NEAR(carousel.scrollOffset(), 4.95, 1e-9);
    EXPECT_GT(Access::startVelocity(carousel), 0);
    // A huge jump is cut to one item beyond the end.
    Access::pan(carousel, ui::GestureState::Changed, QPointF(-100000, 0), QPointF(-900, 0));
    // At 4.95 the row still follows by 0.05, and 999 items of finger would carry it about 50 items
    // out; the limit then holds it at 5.
    EXPECT_DOUBLE_EQ(carousel.scrollOffset(), 5);
    // The velocity goes with it, so a release here has nothing left to fling the row outwards.
    EXPECT_DOUBLE_EQ(Access::startVelocity(carousel), 0);
}

TEST_F(CircularCarouselTest, PanIsIgnoredWhenScrollingIsOffOrEmptyOrSlotless)
{
    carousel.setPanEnabled(true);
    attach(5, 0);
    // Turning scrolling off leaves the recogniser in place, and the report is dropped when it
    // arrives.
    carousel.setScrollEnabled(false);
    Access::pan(carousel, ui::GestureState::Began, QPointF(0, 0), QPointF());
    EXPECT_FALSE(carousel.isDragging());
    carousel.setScrollEnabled(true);

    // Items of no width: the row stays put and finite.
    source.itemSize = QSize(0, 0);
    carousel.reloadData();
    carousel.layoutIfNeeded();
    // Pixels are divided by this width to get items, so a measurement of 0 must not replace it.
    // The pan below moves by 40 / 100 of an item.
    EXPECT_DOUBLE_EQ(carousel.itemWidth(), 100);  // kept from the first measurement
    Access::pan(carousel, ui::GestureState::Began, QPointF(0, 0), QPointF());
    Access::pan(carousel, ui::GestureState::Changed, QPointF(-40, 0), QPointF(-300, 0));
    EXPECT_TRUE(std::isfinite(carousel.scrollOffset()));
}

TEST_F(CircularCarouselTest, MainlyVerticalDragDoesNotStartAPan)
{
    EXPECT_TRUE(Access::panShouldBegin(carousel, QPointF(10, 5)));
    // Equal parts sideways and upwards still count as a pan; only a larger vertical part refuses
    // it.
    EXPECT_TRUE(Access::panShouldBegin(carousel, QPointF(-7, 7)));
    EXPECT_FALSE(Access::panShouldBegin(carousel, QPointF(3, -12)));
}

TEST_F(CircularCarouselTest, SwipesStepOneItemUnlessBlocked)
{
    attach(5, 0);
    swipeRight();
    // The target stays unwrapped while scrolling, so -1 here and item 4 after settling are the
    // same place.
    EXPECT_DOUBLE_EQ(Access::endOffset(carousel), -1);  // towards item 4, round the start
    settle();
    EXPECT_EQ(carousel.currentItemIndex(), 4);
    swipeLeft();
    // While it scrolls, another swipe does nothing.
    const double target = Access::endOffset(carousel);
    // The target is compared because a second accepted swipe would have moved it on by another
    // item.
    swipeLeft();
    EXPECT_DOUBLE_EQ(Access::endOffset(carousel), target);
    settle();
    EXPECT_EQ(carousel.currentItemIndex(), 0);
    // An upward stroke is no swipe the carousel knows.
    stroke(QPointF(187.5, 110), QPointF(187.5, 10));
    // There is one recogniser for left and one for right, so a stroke of 100 pixels upwards
    // reaches neither.
    EXPECT_FALSE(carousel.isScrolling());

    log.calls.clear();
    source.count = 1;
    carousel.reloadData();
    log.calls.clear();
    // With a single item there is nowhere to step to, and the swipe does not even announce a
    // target.
    swipeLeft();
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(CircularCarouselTest, TapSelectsScrollsOrRecentres)
{
    attach(10, 0);
    const QPointF centre(187.5, 60);
    log.calls.clear();
    click(centre);
    // The item tapped is already in the centre, so it is selected without any scroll.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"shouldSelect 0", "didSelect 0"}));

    log.calls.clear();
    click(centre + QPointF(100, 0));
    // The question comes first and the scroll starts before the selection is reported, so a
    // delegate hears "didSelect" while the row is still moving.
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"shouldSelect 1", "willScrollTo 1", "willBegin", "didSelect 1"}));
    // Brings item 1 to the centre, which makes the next tap at the same place fall on item 2.
    settle();

    delegate.allowSelection = false;
    log.calls.clear();
    click(centre + QPointF(100, 0));
    // A refusal stops the scroll as well as the selection.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"shouldSelect 2"}));
    EXPECT_FALSE(carousel.isScrolling());

    log.calls.clear();
    // Views end at y = 100, so this tap at 115 misses them and the row announces a return to its
    // current item, 1.
    click(QPointF(187.5, 115));
    EXPECT_EQ(log.calls.front(), "willScrollTo 1");
}

TEST_F(CircularCarouselTest, EmptyCarouselStaysQuiet)
{
    attach(0, 0);
    EXPECT_EQ(carousel.currentItemIndex(), -1);
    // An empty row has position -1, not 0, matching its current index.
    EXPECT_DOUBLE_EQ(carousel.scrollOffset(), -1);
    EXPECT_TRUE(carousel.itemViews().empty());
    log.calls.clear();
    click(QPointF(10, 10));
    // A tap still runs the return to the current item, here -1, so delegates have to accept that
    // index.
    EXPECT_EQ(log.calls.front(), "willScrollTo -1");
    carousel.setPanEnabled(true);
    Access::pan(carousel, ui::GestureState::Began, QPointF(), QPointF());
    EXPECT_FALSE(carousel.isDragging());
    settle();
    // The index -1 may reach the delegate but must not be asked of the data source.
    EXPECT_FALSE(log.contains("viewFor -1"));
}

TEST_F(CircularCarouselTest, TimerStopsByItselfAndFollowsTheParent)
{
    attach(10, 0);
    EXPECT_FALSE(Access::frameTimerRunning(carousel));
    QWidget parent;
    // Getting a parent starts the timer even with nothing to move; the first frame finds the row
    // at rest and stops it.
    carousel.setParent(&parent);
    EXPECT_TRUE(Access::frameTimerRunning(carousel));
    now += 1.0 / 60;
    Access::step(carousel);
    EXPECT_FALSE(Access::frameTimerRunning(carousel));
    carousel.scrollToItem(qint64(2), 0.4);
    // Without a parent the frames stop, but the scroll keeps its start time and target and can go
    // on later.
    carousel.setParent(nullptr);
    EXPECT_FALSE(Access::frameTimerRunning(carousel));
    // Resumed after its time ran out, the scroll jumps to its end on the first frame.
    now += 5;
    carousel.setParent(&parent);
    EXPECT_TRUE(Access::frameTimerRunning(carousel));
    Access::step(carousel);
    EXPECT_DOUBLE_EQ(carousel.scrollOffset(), 2);
    EXPECT_FALSE(carousel.isScrolling());
    // The parent was declared in the test and dies at its end. It would delete its children, and
    // the carousel is a member of the fixture, so it has to be detached first.
    carousel.setParent(nullptr);
}

TEST_F(CircularCarouselTest, InsertingWhileAwayFromTheStartScrollsBackToIt)
{
    attach(5, 2);
    log.calls.clear();
    // The new item is not where the row ends up: the row was at 2, the item goes in at 1, and the
    // scroll leads to item 0, at once because nothing is animated.
    carousel.insertItem(1, false);
    EXPECT_EQ(carousel.numberOfItems(), 6);
    EXPECT_TRUE(log.contains("viewFor 1"));
    EXPECT_TRUE(log.contains("willScrollTo 0"));
    EXPECT_DOUBLE_EQ(carousel.scrollOffset(), 0);

    carousel.setScrollOffset(3);
    carousel.insertItem(0, true);
    ASSERT_FALSE(animations.empty());
    EXPECT_DOUBLE_EQ(animations.back().duration, 0.4);
    EXPECT_TRUE(carousel.isScrolling());
    // With seven items the direct way from 3 back to 0 is shorter than the four onwards, so the
    // target is 0 and not 7.
    EXPECT_DOUBLE_EQ(Access::endOffset(carousel), 0);
}

TEST_F(CircularCarouselTest, AnimatedRemovalFadesPoolsAndSlides)
{
    attach(5, 0);
    QWidget *removed = carousel.itemViewAtIndex(1);
    // Fetched before the removal, which renumbers the views: what is item 2 now is item 1
    // afterwards.
    QWidget *next = carousel.itemViewAtIndex(2);
    ASSERT_NE(removed, nullptr);
    carousel.removeItem(1, true);

    ASSERT_EQ(animations.size(), 2u);
    EXPECT_DOUBLE_EQ(animations[0].duration, 0.1);
    EXPECT_DOUBLE_EQ(animations[0].delay, 0);
    EXPECT_DOUBLE_EQ(animations[1].duration, 0.4);
    // The slide waits 0.1 s, just as long as the fade takes, so the neighbours close up when the
    // removed view is gone.
    EXPECT_DOUBLE_EQ(animations[1].delay, 0.1);
    EXPECT_EQ(animations[1].curve, ui::AnimationCurve::Linear);
    // The bookkeeping is done at once; the views above moved down by one.
    EXPECT_EQ(carousel.numberOfItems(), 4);
    EXPECT_EQ(carousel.itemViewAtIndex(1), next);
    // The fake animator applies the end state at once, so the opacity is already 0 although the
    // fade has not been completed.
    EXPECT_DOUBLE_EQ(Access::containerOf(carousel, removed)->state().opacity, 0);

    ASSERT_EQ(delayed.size(), 1u);
    EXPECT_DOUBLE_EQ(delayed[0].first, 0.1);
    const auto &pool = Access::itemViewPool(carousel);
    // A view that is still fading must not be offered for reuse, so it joins the pool only when
    // the delayed call runs.
    EXPECT_EQ(std::find(pool.begin(), pool.end(), removed), pool.end());
    delayed[0].second();
    EXPECT_NE(std::find(pool.begin(), pool.end(), removed), pool.end());
    // The end of the fade takes the container off the content view. The fake keeps completions, so
    // the test has to run it.
    animations[0].completion();
    EXPECT_NE(Access::containerOf(carousel, removed)->parentWidget(), Access::contentView(carousel));
    animations[1].completion();
}

TEST_F(CircularCarouselTest, RemovalOfAnUnloadedItemChangesNothing)
{
    delegate.answerLikeToolbar();
    attach(10, 0);
    // With the toolbar's fade, item 5 is too far from item 0 to have a view, which is what the two
    // removals below depend on.
    ASSERT_EQ(carousel.itemViewAtIndex(5), nullptr);
    carousel.removeItem(5, false);
    carousel.removeItem(5, true);
    // Removing an item that has no view leaves the count alone, animated or not, and starts no
    // animation.
    EXPECT_EQ(carousel.numberOfItems(), 10);
    EXPECT_TRUE(animations.empty());

    QWidget *view = carousel.itemViewAtIndex(0);
    carousel.removeItem(0, false);
    EXPECT_EQ(carousel.numberOfItems(), 9);
    const auto &pool = Access::itemViewPool(carousel);
    // Without animation the view is free at once, and the same call may already have given it to
    // another item, so either place is right.
    EXPECT_TRUE(std::find(pool.begin(), pool.end(), view) != pool.end() || carousel.indexOfItemView(view));
}

TEST_F(CircularCarouselTest, DeletedDelegateAndDataSourceAreForgotten)
{
    // Being a QObject as well is what lets the carousel notice the deletion. It overrides nothing,
    // so it relies on the delegate's default answers.
    struct ObjectDelegate : QObject, CircularCarouselDelegate {};
    auto *object = new ObjectDelegate;
    attach(10, 0);
    carousel.setDelegate(object);
    delete object;
    EXPECT_EQ(carousel.delegate(), nullptr);
    // Scrolling goes through several delegate calls, so it shows that the carousel works on with
    // no delegate set.
    carousel.scrollToItem(qint64(3), 0.4);
    settle();
    EXPECT_EQ(carousel.currentItemIndex(), 3);
}

TEST_F(CircularCarouselTest, Screenshots)
{
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        delegate.answerLikeToolbar();
        // Slots of 100 under views 90 wide leave a gap of 10 pixels before scaling and spacing
        // apply.
        delegate.answers[CircularCarouselOption::ItemWidth] = 100.0;
        source.itemSize = QSize(90, 90);
        carousel.resize(375, 110);
        // Lets the carousel paint its own background, which would otherwise be left to a parent it
        // does not have here.
        carousel.setAutoFillBackground(true);
        // Attaching again for each theme brings the row back to item 4, as the picture before left
        // it at 4.4.
        attach(9, 4);
        EXPECT_FALSE(
            testsupport::saveScreenshot(&carousel, QStringLiteral("carousel_at_rest_") + theme).isEmpty());
        carousel.setScrollOffset(4.4);
        EXPECT_FALSE(
            testsupport::saveScreenshot(&carousel, QStringLiteral("carousel_mid_scroll_") + theme).isEmpty());
    });
}

}  // namespace
