/*
 * Tests a loading placeholder: a gradient band that sweeps across a view and shows only through
 * the outlines of chosen child views. The sweep's timing and the gradient are checked first as
 * plain calculations, then the view that combines them with a mask. Starting creates the band and
 * stopping removes it together with the mask. Time comes from a clock the tests set themselves, so
 * positions in the sweep are exact and need no waiting. The last test draws a whole card and looks
 * at its pixels.
 */
#include "Screenshot.h"

#include "platform/ui/ColorAssets.h"
#include "ui/components/indicators/SkeletonView.h"
#include "ui/components/views/CircleImageView.h"

#include <gtest/gtest.h>

using namespace components;

namespace {

void expectLocations(const QList<double> &actual, const QList<double> &expected)
{
    // The fatal check leaves only this function, which is enough to keep the loop from indexing
    // past the shorter list. The calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << i;
}

TEST(SkeletonSweepTest, OneLoopIsAnEasedSweepThenARest)
{
    const SkeletonSweep sweep;
    EXPECT_DOUBLE_EQ(sweep.loopDuration(), 1.1);
    // The sweep takes 0.6 s of the 1.1 s loop and the rest is a pause. At 0.3 s half of the way is
    // done, so these are the middle locations, not the end ones.
    expectLocations(*sweep.movingLocationsAt(0), {-1.0, -0.5, 0.0});
    expectLocations(*sweep.movingLocationsAt(0.3), {0.0, 0.5, 1.0});
    // Eased: a quarter of the way in time is less than a quarter of the way.
    EXPECT_LT((*sweep.movingLocationsAt(0.15))[1], 0.0);
    // The sweep is over at exactly 0.6 s; no value means that the band is resting.
    EXPECT_FALSE(sweep.movingLocationsAt(0.6).has_value());
    EXPECT_FALSE(sweep.movingLocationsAt(1.0).has_value());
    // Time beyond one loop wraps round: 1.4 s equals 0.3 s into the second loop.
    expectLocations(*sweep.movingLocationsAt(1.1 + 0.3), {0.0, 0.5, 1.0});
    SkeletonSweep broken;
    // One end location cannot be paired with three start locations, so there is no position to
    // report.
    broken.endLocations = {1.0};
    EXPECT_FALSE(broken.movingLocationsAt(0.3).has_value());
}

TEST(SkeletonSweepTest, GradientContinuesBeyondItsStops)
{
    const QList<QColor> colors{Qt::black, Qt::white, Qt::black};
    // Gradient stops in Qt must lie between 0 and 1, so the line is moved instead. Locations -1 to
    // 0 on a width of 200 give a line from x = -200 to 0, and the middle location -0.5 becomes
    // stop 0.5.
    const QLinearGradient gradient = skeletonGradient(QRectF(0, 0, 200, 10), colors, {-1.0, -0.5, 0.0});
    EXPECT_EQ(gradient.start(), QPointF(-200, 0));
    EXPECT_EQ(gradient.finalStop(), QPointF(0, 0));
    ASSERT_EQ(gradient.stops().size(), 3);
    EXPECT_DOUBLE_EQ(gradient.stops()[1].first, 0.5);
    // Padding carries the outer colours on past both ends. Here the whole rectangle lies behind
    // the final stop, so it takes the last colour.
    EXPECT_EQ(gradient.spread(), QGradient::PadSpread);
}

class SkeletonViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        skeleton.setGeometry(0, 0, 200, 60);
        // The clock reads the fixture's member at each call, so a test moves time by changing it.
        // It starts away from zero, so clock time and time since the start are never the same
        // number.
        skeleton.setClock([this] { return now; });
        avatar = new CircleImageView(&skeleton);
        avatar->setGeometry(10, 10, 40, 40);
        // Called after the frame is set, so that the layout works from the final size.
        avatar->layoutSubviews();
        line = new QWidget(&skeleton);
        line->setGeometry(60, 15, 120, 12);
        shortLine = new QWidget(&skeleton);
        shortLine->setGeometry(60, 35, 70, 12);
    }

    double now = 50;
    SkeletonView skeleton;
    CircleImageView *avatar = nullptr;
    QWidget *line = nullptr;
    QWidget *shortLine = nullptr;
};

TEST_F(SkeletonViewTest, MaskIsTheUnionOfTheViewsOutlines)
{
    skeleton.setMaskingViews({avatar, line});
    ASSERT_TRUE(skeleton.maskPath().has_value());
    const QPainterPath &mask = *skeleton.maskPath();
    EXPECT_TRUE(mask.contains(QPointF(30, 30)));
    // The avatar contributes its circle, not its frame.
    EXPECT_FALSE(mask.contains(QPointF(11, 11)));
    EXPECT_TRUE(mask.contains(QPointF(61, 16)));
    // This point lies inside the short line, which was not passed as a masking view.
    EXPECT_FALSE(mask.contains(QPointF(100, 40)));
    EXPECT_FALSE(skeleton.mask().contains(QPoint(100, 40)));
    EXPECT_TRUE(skeleton.mask().contains(QPoint(100, 20)));
}

TEST_F(SkeletonViewTest, EmptyMaskHidesEverything)
{
    skeleton.setMaskingViews({});
    ASSERT_TRUE(skeleton.maskPath().has_value());
    EXPECT_TRUE(skeleton.maskPath()->isEmpty());
    // Qt takes an empty region as no mask at all and would show the whole widget. Hiding
    // everything therefore needs a region that is not empty but lies outside the widget.
    EXPECT_FALSE(skeleton.mask().isEmpty());
    EXPECT_TRUE(skeleton.mask().intersected(skeleton.rect()).isEmpty());
}

TEST_F(SkeletonViewTest, MaskingViewThatIsNotAChildIsAProgrammingError)
{
    QWidget stranger;
    const QString message = skeletonMaskingFailureMessage(&stranger, skeleton);
    EXPECT_TRUE(message.startsWith("View:QWidget("));
    EXPECT_TRUE(message.contains(" is not a subView of SkeletonView("));
    EXPECT_TRUE(message.endsWith(". Therefore, it cannot be a masking view."));
    // The path function only reports the view that is not a child; it is the setter that ends the
    // process. That is why the setter is called in a death test, which runs it in a separate
    // process.
    const SkeletonMaskResult result = skeletonMaskPath(skeleton, {line, &stranger});
    EXPECT_EQ(result.notSubview, &stranger);
    EXPECT_DEATH(skeleton.setMaskingViews({line, &stranger}), "is not a subView of");
}

TEST_F(SkeletonViewTest, StartAndStop)
{
    skeleton.setMaskingViews({avatar, line, shortLine});
    skeleton.startAnimating();
    EXPECT_TRUE(skeleton.isAnimating());
    EXPECT_TRUE(skeleton.testAttribute(Qt::WA_TransparentForMouseEvents));
    SkeletonGradientLayer *band = skeleton.gradientLayer();
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->frame(), QRectF(0, 0, 200, 60));
    EXPECT_EQ(band->colors(),
              (QList<QColor>{ui::namedColor("skeletongradientback"), ui::namedColor("skeletongradientmove"),
                             ui::namedColor("skeletongradientback")}));
    // Added last: above the placeholder shapes.
    EXPECT_EQ(skeleton.children().last(), band);
    expectLocations(band->presentedLocations(now + 0.3), {0.0, 0.5, 1.0});
    // At 0.8 s the sweep rests, and the band shows its start locations.
    expectLocations(band->presentedLocations(now + 0.8), {-1.0, -0.5, 0.0});

    // A second start keeps the band and restarts the sweep.
    now += 0.3;
    skeleton.startAnimating();
    EXPECT_EQ(skeleton.gradientLayer(), band);
    EXPECT_DOUBLE_EQ(band->sweepStartTime(), now);
    expectLocations(band->presentedLocations(now), {-1.0, -0.5, 0.0});

    // The band keeps its size until the next stop and start.
    skeleton.resize(300, 60);
    EXPECT_EQ(band->frame(), QRectF(0, 0, 200, 60));

    skeleton.stopAnimating();
    EXPECT_FALSE(skeleton.isAnimating());
    EXPECT_EQ(skeleton.gradientLayer(), nullptr);
    EXPECT_FALSE(skeleton.maskPath().has_value());
    // Stopping removes the mask, so the placeholder shapes are visible in full again. This differs
    // from an empty list of masking views, which hides them.
    EXPECT_TRUE(skeleton.mask().isEmpty());
    EXPECT_FALSE(skeleton.testAttribute(Qt::WA_TransparentForMouseEvents));

    skeleton.startAnimating();
    EXPECT_EQ(skeleton.gradientLayer()->frame(), QRectF(0, 0, 300, 60));
}

TEST_F(SkeletonViewTest, StopWithoutABandKeepsTheMask)
{
    skeleton.setMaskingViews({line});
    // No band was ever started, so the stop has nothing to end and leaves the mask alone, unlike a
    // stop after a start.
    skeleton.stopAnimating();
    EXPECT_FALSE(skeleton.isAnimating());
    EXPECT_TRUE(skeleton.maskPath().has_value());
    EXPECT_FALSE(skeleton.mask().isEmpty());
}

TEST_F(SkeletonViewTest, SettingsTakeEffectAtTheNextStart)
{
    skeleton.setMovingAnimationDuration(1.0);
    skeleton.setDelayBetweenAnimationLoops(0);
    skeleton.setStartLocations({0.0, 0.1, 0.2});
    skeleton.setEndLocations({0.8, 0.9, 1.0});
    skeleton.startAnimating();
    expectLocations(skeleton.gradientLayer()->locations(), {0.0, 0.1, 0.2});
    // Half of the 1 s sweep is done, so each location has moved by half of 0.8: 0 becomes 0.4.
    expectLocations(skeleton.gradientLayer()->presentedLocations(now + 0.5), {0.4, 0.5, 0.6});
}

// A card holding a skeleton whose shapes are hidden, as the list cells hide them while the band runs.
struct SkeletonCard {
    // The members are initialised in this order, and each child needs its parent to exist already.
    // The card owns the skeleton, which owns the shapes, so nothing is deleted by hand.
    QWidget card;
    SkeletonView *skeleton = new SkeletonView(&card);
    CircleImageView *avatar = new CircleImageView(skeleton);
    QWidget *line = new QWidget(skeleton);
    QWidget *shortLine = new QWidget(skeleton);

    explicit SkeletonCard(double *now)
    {
        card.resize(220, 80);
        card.setAutoFillBackground(true);
        skeleton->setGeometry(10, 10, 200, 60);
        // Only the pointer is kept, so the caller's time variable must outlive the card.
        skeleton->setClock([now] { return *now; });
        avatar->setGeometry(10, 10, 40, 40);
        avatar->layoutSubviews();
        line->setGeometry(60, 15, 120, 12);
        shortLine->setGeometry(60, 35, 70, 12);
        skeleton->setMaskingViews({avatar, line, shortLine});
        skeleton->startAnimating();
    }
};

TEST(SkeletonLook, screenshotsInBothThemesWithRoundAvatarsSmooth)
{
    testsupport::forEachTheme([](testsupport::Theme, const QString &theme) {
        double now = 50;
        SkeletonCard card(&now);
        // The two pictures lie on either side of the sweep's middle at 0.3 s: this one at 0.25 s,
        // the next at 0.4 s.
        now += 0.25;
        EXPECT_FALSE(testsupport::saveScreenshot(&card.card, "skeleton_sweep_early_" + theme).isEmpty());
        now += 0.15;
        EXPECT_FALSE(testsupport::saveScreenshot(&card.card, "skeleton_sweep_late_" + theme).isEmpty());
        card.card.show();
        const QImage window = testsupport::grabWindowContents(&card.card);
        ASSERT_FALSE(window.isNull());
        EXPECT_FALSE(testsupport::saveImage(window, "skeleton_window_" + theme).isEmpty());

        // At rest the band shows one colour; the avatar's edge, across a row through its middle, blends
        // from the card into it over partly covered pixels instead of one hard step.
        now += 0.5;
        // The clock now stands 0.9 s after the start, inside the rest from 0.6 to 1.1 s.
        for (const qreal scale : {1.0, 2.0}) {
            QImage image(card.card.size() * scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            card.card.render(&image);
            // The card's corner lies outside the skeleton, and (40, 40) is the avatar's centre. If
            // both had the same colour, counting blended pixels would mean nothing.
            const QRgb background = image.pixel(1, 1);
            const QRgb band = image.pixel(int(40 * scale), int(40 * scale));
            ASSERT_NE(background, band);
            // The avatar spans x 20 to 60 of the card; at y = 28 its edge lies between whole pixels.
            int between = 0;
            // This row is 12 above the centre of a circle of radius 20, so its edge is 16 to the
            // left of x = 40. That puts it at about x = 24, inside the scanned range of 15 to 30.
            const int row = int(28 * scale);
            for (int x = int(15 * scale); x < int(30 * scale); ++x) {
                const QRgb pixel = image.pixel(x, row);
                if (pixel != background && pixel != band)
                    ++between;
            }
            EXPECT_GT(between, 0) << "scale " << scale;
        }
    });
}

}  // namespace
