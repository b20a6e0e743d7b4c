/*
 * Checks how PageTextRequests holds a callback back until the page texts it names are built in a
 * PageTextCache or have failed. Results come later, so the tests spin until a counter moves, then
 * spin on for a while to catch a callback that must not come.
 */
#include "platform/canvas/CanvasFixtures.h"

#include "pdfview/PageTextRequests.h"
#include "platform/canvas/CanvasDocument.h"
#include "platform/foundation/WorkScheduler.h"
#include "platform/pdf/PageTextCache.h"
#include "support/WaitHelpers.h"

#include <gtest/gtest.h>

namespace {

class PageTextRequestsTest : public ::testing::Test {
protected:
    canvas::PageSource page(int index, const QString &token = QStringLiteral("requests"))
    {
        canvas::PageSource source;
        source.rendererToken = token;
        source.bytes = bytes;
        source.index = index;
        return source;
    }

    const QByteArray bytes = canvasfixtures::makeTextPdf(3);
    foundation::WorkScheduler scheduler{2};
    pdf::RendererPool pool{2};
    // Declared after the scheduler and the pool it is built with: members are initialised in this
    // order and destroyed in reverse.
    pdf::PageTextCache cache{8, scheduler, pool};
};

}  // namespace

TEST_F(PageTextRequestsTest, WorkWaitingForPagesRunsOnceWhenTheirTextsAreBuiltOrFailed)
{
    pdfview::PageTextRequests requests(cache);
    int built = 0;
    // Page 7 does not exist: its failure ends the wait too.
    requests.whenBuilt({page(0), page(2), page(7)}, QStringLiteral("g"), [&] {
        EXPECT_NE(cache.cached(QStringLiteral("requests"), 0), nullptr);
        EXPECT_NE(cache.cached(QStringLiteral("requests"), 2), nullptr);
        ++built;
    });
    EXPECT_EQ(built, 0) << "nothing is built yet";
    ASSERT_TRUE(test::spinUntil([&] { return built == 1; }));
    // One run is counted by now; the extra spin gives a second one, such as a run per page, time
    // to show.
    test::spinFor(20);
    EXPECT_EQ(built, 1);

    // Texts built already: at once. Pages without bytes have nothing to wait for.
    int again = 0;
    requests.whenBuilt({page(0), page(2)}, QStringLiteral("g"), [&] { ++again; });
    EXPECT_EQ(again, 1);
    canvas::PageSource blank;
    requests.whenBuilt({blank}, QStringLiteral("g"), [&] { ++again; });
    EXPECT_EQ(again, 2);
}

TEST_F(PageTextRequestsTest, CancelledRequestsNeverRunTheirWaitingWork)
{
    // Lives outside the block because the callbacks hold a reference to it and it is read after
    // requests is destroyed.
    int built = 0;
    {
        pdfview::PageTextRequests requests(cache);
        requests.whenBuilt({page(1, QStringLiteral("cancelled"))}, QStringLiteral("g"), [&] { ++built; });
        requests.cancelAll();
        int later = 0;
        requests.whenBuilt({page(0, QStringLiteral("later"))}, QStringLiteral("g"), [&] { ++later; });
        ASSERT_TRUE(test::spinUntil([&] { return later == 1; })) << "requests made after the cancel still run";
        // Nothing spins between this call and the end of the block, so the work is still waiting
        // when requests is destroyed and must be dropped with it.
        requests.whenBuilt({page(2, QStringLiteral("gone"))}, QStringLiteral("g"), [&] { ++built; });
    }  // gone with its requests
    test::spinFor(100);
    EXPECT_EQ(built, 0);
}
