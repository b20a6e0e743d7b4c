#include "noteexport/PagePacker.h"

#include "BusyScheduler.h"

#include "annotations/pdf/PDFAnnotationClasses.h"
#include "platform/foundation/WorkScheduler.h"

#include <QPainter>
#include <QPainterPath>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using noteexport::PagePacker;
using noteexporttest::BusyScheduler;

namespace {

constexpr QSizeF kPageSize(200, 200);

// What a page draws, told apart from other pages: a curve whose end depends on the page.
std::function<void(QPainter &)> pagePainting(int page)
{
    return [page](QPainter &painter) {
        QPainterPath path(QPointF(10, 10));
        for (int i = 0; i < 50; ++i)
            path.cubicTo(QPointF(i, page), QPointF(i + 0.5, 2 * page), QPointF(page % 200, i));
        painter.fillPath(path, QColor(page % 256, 0, 0));
    };
}

std::shared_ptr<annotations::PendingDrawing> pageDrawing(int page)
{
    return std::make_shared<annotations::PendingDrawing>(annotations::pendingOnePageDrawing(kPageSize, pagePainting(page)));
}

// Pages drawn here and pages the packer draws, by turns, as an export adds them.
void addPage(PagePacker &packer, int page)
{
    if (page % 2 == 0)
        packer.add(page, pageDrawing(page));
    else
        packer.add(page, kPageSize, pagePainting(page));
}

}  // namespace

TEST(PagePacker, DrawingsComeBackPackedInTheOrderTheyWereAdded)
{
    // More pages than workers, taken while others are still being added, as an export does.
    constexpr int kPages = 60;
    PagePacker packer(3);
    int next = 0;
    for (int page = 0; page < kPages; ++page) {
        addPage(packer, page);
        if (packer.size() > 4) {
            const PagePacker::Packed packed = packer.takeOldest();
            ASSERT_EQ(packed.page, next);
            ASSERT_TRUE(packed.drawing);
            EXPECT_EQ(packed.drawing->finish(), pageDrawing(next)->finish()) << "page " << next;
            ++next;
        }
    }
    while (!packer.empty()) {
        EXPECT_EQ(packer.oldestPage(), next);
        const PagePacker::Packed packed = packer.takeOldest();
        ASSERT_EQ(packed.page, next);
        EXPECT_EQ(packed.drawing->finish(), pageDrawing(next)->finish()) << "page " << next;
        ++next;
    }
    EXPECT_EQ(next, kPages);
}

TEST(PagePacker, TheTakerPacksWhatNoWorkerHasStarted)
{
    // With every worker busy elsewhere, taking must not wait for one.
    BusyScheduler busy;
    ASSERT_TRUE(busy.allHeld());
    PagePacker packer(2);
    for (int page = 0; page < 5; ++page)
        addPage(packer, page);
    for (int page = 0; page < 5; ++page) {
        const PagePacker::Packed packed = packer.takeOldest();
        EXPECT_EQ(packed.page, page);
        EXPECT_EQ(packed.drawing->finish(), pageDrawing(page)->finish());
    }
}

TEST(PagePacker, DroppingThePackerWithDrawingsLeftIsSafe)
{
    // A cancelled export drops its packer with drawings queued and some being packed: the workers
    // finish or skip them on their own.
    for (int round = 0; round < 5; ++round) {
        auto packer = std::make_unique<PagePacker>(4);
        for (int page = 0; page < 20; ++page)
            addPage(*packer, page);
        (void)packer->takeOldest();
        packer.reset();
    }
    // The loops give their workers back shortly.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    foundation::WorkScheduler::shared().waitUntilAllFinished();
}

TEST(PagePacker, APageThePackerDrawsIsDrawnOnceWhoeverPacksIt)
{
    // Workers and the taker race for the pages: each page's drawing runs once, into its own page.
    constexpr int kPages = 40;
    std::vector<std::atomic<int>> drawn(kPages);
    PagePacker packer(3);
    std::vector<PagePacker::Packed> taken;
    for (int page = 0; page < kPages; ++page) {
        packer.add(page, kPageSize, [page, &drawn, paint = pagePainting(page)](QPainter &painter) {
            ++drawn[size_t(page)];
            paint(painter);
        });
        if (packer.size() > 2)
            taken.push_back(packer.takeOldest());
    }
    while (!packer.empty())
        taken.push_back(packer.takeOldest());
    ASSERT_EQ(taken.size(), size_t(kPages));
    for (int page = 0; page < kPages; ++page) {
        EXPECT_EQ(drawn[size_t(page)].load(), 1) << "page " << page;
        EXPECT_EQ(taken[size_t(page)].page, page);
        EXPECT_EQ(taken[size_t(page)].drawing->finish(), pageDrawing(page)->finish()) << "page " << page;
    }
}

TEST(PagePacker, TheOldestDrawingReadsPackedOnlyOnceAWorkerPackedIt)
{
    {
        // No worker free: nothing is packed until it is taken, and taking packs it.
        BusyScheduler busy;
        ASSERT_TRUE(busy.allHeld());
        PagePacker packer(2);
        addPage(packer, 0);
        addPage(packer, 1);
        EXPECT_FALSE(packer.oldestPacked());
        EXPECT_EQ(packer.takeOldest().page, 0);
        EXPECT_FALSE(packer.oldestPacked()) << "the taker packs only what it hands back";
        const PagePacker::Packed packed = packer.takeOldest();
        EXPECT_EQ(packed.page, 1);
        EXPECT_EQ(packed.drawing->finish(), pageDrawing(1)->finish());
    }
    // With workers free, the drawing is packed without being taken, and taking it hands back that one.
    PagePacker packer(2);
    for (int page = 0; page < 3; ++page)
        addPage(packer, page);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!packer.oldestPacked() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(packer.oldestPacked());
    for (int page = 0; page < 3; ++page) {
        const PagePacker::Packed packed = packer.takeOldest();
        EXPECT_EQ(packed.page, page);
        EXPECT_EQ(packed.drawing->finish(), pageDrawing(page)->finish());
    }
}
