// Which bands of a long note have record layers for a given part in view.

#include "overlay/IndexedRecord.h"
#include "overlay/LayerWindow.h"

#include <gtest/gtest.h>

using namespace overlay;

namespace {

constexpr double kBand = LayerWindow::kBandHeight;

// A record a little inside page `page` (792 points a page), 100 points high.
QRectF onPage(int page, double top = 100)
{
    return QRectF(50, page * kBand + top, 200, 100);
}

}  // namespace

TEST(LayerWindowTest, WithoutAViewEveryRecordIsLiveAndKept)
{
    LayerWindow window;
    EXPECT_FALSE(window.live());
    for (int page : {0, 40, 999}) {
        EXPECT_TRUE(window.isLive(onPage(page))) << page;
        EXPECT_TRUE(window.isKept(onPage(page))) << page;
    }
    EXPECT_FALSE(window.setVisible(std::nullopt)) << "nothing changes";
}

TEST(LayerWindowTest, TheViewsPagesAndTheirNeighboursAreLive)
{
    struct Case {
        const char *why;
        QRectF visible;
        int page;
        bool live;
        bool kept;
    };
    // An 800-point view at the top of page 10 (7920 ... 8720): live reaches from 400 points above to 400
    // below, rounded out to whole pages (9 ... 11); kept from 1200 above to 1200 below (8 ... 12).
    const QRectF atPage10(0, 10 * kBand, 1280, 800);
    const Case cases[] = {
        {"the page in view", atPage10, 10, true, true},
        {"the page below, half in view", atPage10, 11, true, true},
        {"the page above, within half a view", atPage10, 9, true, true},
        {"two pages up: only kept", atPage10, 8, false, true},
        {"two pages down: only kept", atPage10, 12, false, true},
        {"far up", atPage10, 2, false, false},
        {"far down", atPage10, 40, false, false},
        {"a view of nothing still shows its own page", QRectF(0, 5 * kBand + 10, 100, 0), 5, true, true},
        {"zoomed out: every page of a tall view", QRectF(0, 0, 1280, 8 * kBand), 7, true, true},
    };
    for (const Case &c : cases) {
        LayerWindow window;
        window.setVisible(c.visible);
        EXPECT_EQ(window.isLive(onPage(c.page)), c.live) << c.why;
        EXPECT_EQ(window.isKept(onPage(c.page)), c.kept) << c.why;
    }
}

TEST(LayerWindowTest, ARecordAcrossAPageBoundaryIsLiveFromEitherPage)
{
    LayerWindow window;
    window.setVisible(QRectF(0, 20 * kBand, 1280, 100));
    // From the bottom of page 18 into page 19: it meets the live band above the view.
    EXPECT_TRUE(window.isLive(QRectF(0, 19 * kBand - 10, 100, 30)));
    // From page 17 into the bottom of page 18 only: not live.
    EXPECT_FALSE(window.isLive(QRectF(0, 18 * kBand - 10, 100, 30)));
}

TEST(LayerWindowTest, AScrollWithinTheSameBandsChangesNothing)
{
    LayerWindow window;
    EXPECT_TRUE(window.setVisible(QRectF(0, 3 * kBand + 100, 1280, 400)));
    EXPECT_FALSE(window.setVisible(QRectF(0, 3 * kBand + 110, 1280, 400))) << "ten points down";
    EXPECT_TRUE(window.setVisible(QRectF(0, 6 * kBand, 1280, 400))) << "three pages down";
    EXPECT_TRUE(window.setVisible(std::nullopt)) << "back to everything";
    EXPECT_FALSE(window.live());
}

TEST(LayerWindowTest, DrawnExtentsHoldLineWidthAndAnyTurn)
{
    const QRectF bounds(100, 100, 40, 30);
    EXPECT_TRUE(drawnExtent(bounds, 0, 10).contains(QRectF(95, 95, 50, 40)));
    // Turned by 90 degrees about its origin, the rectangle reaches up to 40 points to the left.
    const QRectF turned = drawnExtent(bounds, 90, 1);
    EXPECT_TRUE(turned.contains(QPointF(61, 139)));
    EXPECT_TRUE(turned.contains(QPointF(140, 100)));
    // Turned about its centre, it reaches 5 points beyond its rectangle on the short sides.
    EXPECT_TRUE(turned.contains(QPointF(115, 95)));
}
