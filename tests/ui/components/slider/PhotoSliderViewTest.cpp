/*
 * Checks an image slider from the inside out: first the plain functions that turn a scroll offset
 * into a page and a page into fill requests, then the widget, and last the thumbnail view that
 * clips its image. The slider does not load images itself; it calls back with the current page,
 * the page to fill and the thumbnail to put the image in. The fixture records these calls, so a
 * test sets up pages, clears the record, moves or settles the slider and compares what was asked
 * for.
 */
#include "Screenshot.h"
#include "WaitHelpers.h"

#include "platform/ui/ColorAssets.h"
#include "ui/components/indicators/ScrollingPageControl.h"
#include "ui/components/slider/PhotoSliderView.h"
#include "ui/components/slider/SliderPaging.h"
#include "ui/components/views/ImageThumbView.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QMouseEvent>
#include <QPointer>
#include <gtest/gtest.h>

#include <set>

using namespace components;

namespace {

// Comparison takes in the view pointer, so a match proves that the callback got that very
// thumbnail, or null when there was nothing to fill.
struct Call {
    int current;
    int fill;
    ImageThumbView *view;
    friend bool operator==(const Call &, const Call &) = default;
};

// The hue steps by 70 degrees per page (0, 70, 140), so pages can be told apart by colour. The
// number sits in the middle, which leaves pixels near the corners in the plain fill colour for the
// screenshot test to compare.
QImage pageImage(int page)
{
    QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromHsv((page * 70) % 360, 160, 220));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(48);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(page + 1));
    return image;
}

// A slider whose pages are exactly 100 wide.
struct SliderFixture {
    PhotoSliderView slider;
    std::vector<Call> calls;
    // The page control takes its own strip of the height, which leaves 80 for the row of pages.
    SliderFixture() { slider.resize(100, 80 + PhotoSliderView::kPageControlHeight); }
    PhotoSliderView::ImageCallback recorder()
    {
        return [this](int current, int fill, ImageThumbView *view) { calls.push_back({current, fill, view}); };
    }
};

}  // namespace

TEST(SliderPagingTest, NearestPageWithHalfwayGoingToTheLaterOne)
{
    struct Case {
        double offset;
        int expected;
    };
    // With pages 100 wide, 49 stays on page 0, while 50 is exactly half and goes to page 1.
    // Offsets past either end are clamped: -30 gives 0 and 900 gives 3, the last of four.
    for (const Case &c : {Case{0, 0}, Case{49, 0}, Case{50, 1}, Case{149, 1}, Case{150, 2}, Case{200, 2},
                          Case{-30, 0}, Case{900, 3}}) {
        EXPECT_EQ(sliderPageAt(c.offset, 100, 4), c.expected) << c.offset;
    }
    EXPECT_FALSE(sliderPageAt(10, 0, 4));
    EXPECT_FALSE(sliderPageAt(10, 100, 0));
}

TEST(SliderPagingTest, AsksForTheCurrentPageAndTheNextOneThatLackAnImage)
{
    using R = SliderFillRequest;
    struct Case {
        int page;
        std::set<int> filled;
        std::vector<R> expected;
    };
    // The flag at the end of a request says whether an image is wanted. When nothing is left to
    // fill there is still one request, for the current page with the flag false, so the owner
    // hears of the settled page anyway.
    const std::vector<Case> cases = {
        {0, {}, {R{0, 0, true}, R{0, 1, true}}},
        {0, {1}, {R{0, 0, true}}},
        {2, {}, {R{2, 2, true}}},  // the last page has no next one
        {1, {1}, {R{1, 2, true}}},
        {0, {0, 1}, {R{0, 0, false}}},
        {2, {2}, {R{2, 2, false}}},
    };
    for (const Case &c : cases) {
        const auto requests = sliderFillRequests(c.page, 3, [&](int i) { return c.filled.count(i) > 0; });
        EXPECT_EQ(requests, c.expected) << "page " << c.page;
    }
    EXPECT_TRUE(sliderFillRequests(3, 3, [](int) { return false; }).empty());
}

TEST(PhotoSliderViewTest, NoPagesMeansAnEmptyRowAndNoCalls)
{
    SliderFixture f;
    f.slider.configurePages(0, f.recorder());
    EXPECT_TRUE(f.slider.imageViews().isEmpty());
    EXPECT_EQ(f.slider.scrollContent()->width(), 0);
    EXPECT_EQ(f.slider.pageControl()->pages(), 0);
    EXPECT_TRUE(f.calls.empty());
}

TEST(PhotoSliderViewTest, FillsPagesLazilyOnePageAhead)
{
    SliderFixture f;
    f.slider.configurePages(3, f.recorder());
    const auto &views = f.slider.imageViews();
    ASSERT_EQ(views.size(), 3);
    EXPECT_EQ(f.slider.scrollContent()->size(), QSize(300, 80));
    EXPECT_EQ(views[2]->geometry(), QRect(200, 0, 100, 80));
    EXPECT_TRUE(views[0]->isRoundRect());
    EXPECT_EQ(views[0]->contentMode(), PlainImageView::ContentMode::ScaleAspectFill);
    EXPECT_EQ(f.calls, (std::vector<Call>{{0, 0, views[0]}, {0, 1, views[1]}}));

    // Pages 0 and 1 count as filled from here on, so settling on page 0 again reports it with a
    // null view.
    for (const Call &call : f.calls)
        call.view->setImage(pageImage(call.fill));
    f.calls.clear();
    f.slider.pageSettled();
    EXPECT_EQ(f.calls, (std::vector<Call>{{0, 0, nullptr}}));

    f.calls.clear();
    // Offset 100 over width 100 is page 1, which has its image; page 2 has none and becomes the
    // single request.
    f.slider.setContentOffset(100);
    f.slider.pageSettled();
    EXPECT_EQ(f.slider.pageControl()->selectedPage(), 1);
    EXPECT_EQ(f.calls, (std::vector<Call>{{1, 2, views[2]}}));
}

TEST(PhotoSliderViewTest, ConfiguringAgainClearsTheRowAndReplacesTheCallback)
{
    SliderFixture f;
    f.slider.configurePages(2, f.recorder());
    // Stands for a widget that someone else put in the row. No events are run before the check
    // below, so it has to be deleted at once, not by a deferred delete.
    QPointer<QLabel> ownersView = new QLabel(QStringLiteral("extra"), f.slider.scrollContent());
    int secondCalls = 0;
    f.calls.clear();
    f.slider.configurePages(4, [&](int, int, ImageThumbView *) { ++secondCalls; });
    EXPECT_TRUE(ownersView.isNull());
    EXPECT_EQ(f.slider.scrollContent()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 4);
    EXPECT_TRUE(f.calls.empty());
    EXPECT_EQ(secondCalls, 2);
    EXPECT_EQ(f.slider.pageControl()->pages(), 4);
}

TEST(PhotoSliderViewTest, ArrowKeysAndDragTurnOnePageAndSettle)
{
    SliderFixture f;
    f.slider.configurePages(3, f.recorder());
    f.calls.clear();
    f.slider.scrollToPage(2, false);
    EXPECT_EQ(f.slider.contentOffset(), 200);
    EXPECT_EQ(f.slider.pageControl()->selectedPage(), 2);
    ASSERT_FALSE(f.calls.empty());
    EXPECT_EQ(f.calls.back().fill, 2);

    // A short drag to the left (a third of a page) still turns back one page once it glides to rest.
    QWidget *viewport = f.slider.scrollView();
    // The pointer goes 35 to the right, which would put the offset near 165, still nearest to page
    // 2. Ending at 100 therefore shows that a release turns the page in the drag's direction
    // instead of rounding to the nearest one.
    auto send = [&](QEvent::Type type, double x, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(x, 40), QPointF(x, 40), Qt::LeftButton, buttons, {});
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, 20, Qt::LeftButton);
    send(QEvent::MouseMove, 55, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 55, Qt::NoButton);
    EXPECT_TRUE(test::spinUntil([&] { return f.slider.contentOffset() == 100; }, 3000));
    EXPECT_EQ(f.slider.pageControl()->selectedPage(), 1);
}

TEST(ImageThumbViewTest, EachLayoutPassReplacesItsMaskAndFrameLine)
{
    ImageThumbView view;
    view.resize(60, 40);
    EXPECT_FALSE(view.isRoundRect());
    for (int pass = 0; pass < 3; ++pass)
        view.layoutSubviews();
    ASSERT_TRUE(view.hasShapeMask());
    ASSERT_TRUE(view.frameLinePath().has_value());
    EXPECT_EQ(view.shapeMaskPath(), ImageThumbView::outlinePath(QRectF(0, 0, 60, 40), false));
    EXPECT_TRUE(view.shapeMaskPath().contains(QPointF(0.5, 0.5)));

    // The outline turns round only at the next pass.
    view.setIsRoundRect(true);
    EXPECT_TRUE(view.shapeMaskPath().contains(QPointF(0.5, 0.5)));
    view.layoutSubviews();
    // The point half a unit from the corner falls outside the rounded outline, while the centre
    // stays inside.
    EXPECT_FALSE(view.shapeMaskPath().contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(view.shapeMaskPath().contains(QPointF(30, 20)));
    EXPECT_EQ(*view.frameLinePath(), view.shapeMaskPath());
}

TEST(ImageThumbViewTest, CutsTheImageAtRoundedCornersAndDrawsTheFrameInBothThemes)
{
    testsupport::forEachTheme([](testsupport::Theme, const QString &suffix) {
        QWidget host;
        host.resize(360, 200);
        host.setAutoFillBackground(true);
        PhotoSliderView slider(&host);
        slider.setGeometry(20, 20, 320, 160);
        slider.configurePages(3, [](int, int fill, ImageThumbView *view) {
            // The view is null when the current page and its neighbour already have images.
            if (view)
                view->setImage(pageImage(fill));
        });
        host.show();
        testsupport::settleLayout(&host);
        const QString path = testsupport::saveScreenshot(&host, QStringLiteral("photo-slider-") + suffix);
        ASSERT_FALSE(path.isEmpty());
        const QImage shot(path);
        // A screenshot may have more pixels than the widget has units: at twice the size, 20.5
        // maps to pixel 41.
        const double scale = double(shot.width()) / host.width();
        auto at = [&](double x, double y) { return shot.pixelColor(int(x * scale), int(y * scale)); };
        // The corner pixel shows the background, the middle the first page's image.
        const QColor page0 = pageImage(0).pixelColor(5, 5);
        EXPECT_EQ(at(20.5, 20.5), host.palette().color(QPalette::Window)) << suffix.toStdString();
        EXPECT_EQ(at(40, 60), page0) << suffix.toStdString();
        // The frame line runs along the side.
        const QColor frame = ui::namedColor(QStringLiteral("myframecolor"));
        const QColor edge = at(20.2, 100);
        EXPECT_NE(edge, page0);
        // A coarse check on the red channel: the two distances could add up to 510.
        EXPECT_LT(std::abs(edge.red() - frame.red()) + std::abs(page0.red() - frame.red()), 400);
    });
}
