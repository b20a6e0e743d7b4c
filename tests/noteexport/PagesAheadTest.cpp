#include "platform/foundation/ClaimableWork.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/Result.h"

#include "BusyScheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// The export assembles a note's pages on a worker while it reads the records, as this claimable work.
using PagesAhead = foundation::ClaimableWork<pdf::Result<pdf::Document>>;
constexpr foundation::WorkPriority kPriority = foundation::WorkPriority::Visible;
using noteexporttest::BusyScheduler;

namespace {

pdf::Result<pdf::Document> pages(int count)
{
    pdf::Document document = pdf::Document::createEmpty();
    for (int i = 0; i < count; ++i)
        (void)document.appendBlankPage(QSizeF(100 + i, 200));
    return document;
}

TEST(PagesAhead, HandsOverWhatWasMadeOnceWhoeverMadeIt)
{
    // Taken at once, a little later, and after the worker surely finished.
    for (const int waitMs : {0, 5, 100}) {
        std::atomic<int> made{0};
        PagesAhead ahead(kPriority, [&] {
            ++made;
            return pages(3);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        pdf::Result<pdf::Document> taken = ahead.take();
        ASSERT_TRUE(taken) << waitMs;
        EXPECT_EQ(taken.value().pageCount(), 3);
        EXPECT_EQ(made.load(), 1) << waitMs;
    }
}

TEST(PagesAhead, AnErrorComesBackAsTheError)
{
    PagesAhead ahead(kPriority, [] {
        return pdf::Result<pdf::Document>(pdf::Error{pdf::Error::Code::Damaged, QStringLiteral("unreadable")});
    });
    pdf::Result<pdf::Document> taken = ahead.take();
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().code, pdf::Error::Code::Damaged);
}

TEST(PagesAhead, TheTakerMakesItWhenNoWorkerHasStarted)
{
    // Every worker busy elsewhere (the export may itself run on one): taking must not wait for one.
    BusyScheduler busy;
    ASSERT_TRUE(busy.allHeld());
    const std::thread::id taker = std::this_thread::get_id();
    std::thread::id maker;
    PagesAhead ahead(kPriority, [&] {
        maker = std::this_thread::get_id();
        return pages(2);
    });
    pdf::Result<pdf::Document> taken = ahead.take();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken.value().pageCount(), 2);
    EXPECT_EQ(maker, taker);
}

TEST(PagesAhead, DroppingItWaitsForTheWorkerThatStarted)
{
    // What the making uses lives no longer than the work: the sanitizer sees a use after it,
    // should the drop not wait.
    for (int round = 0; round < 3; ++round) {
        std::atomic<bool> started{false};
        {
            auto used = std::make_unique<std::vector<int>>(1000, 0);
            PagesAhead ahead(kPriority, [&] {
                started = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                (*used)[999] = 1;
                return pages(1);
            });
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!started && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_TRUE(started);
        }
    }
    // Dropped before any worker started: nothing is made later.
    std::atomic<int> made{0};
    {
        BusyScheduler busy;
        ASSERT_TRUE(busy.allHeld());
        PagesAhead ahead(kPriority, [&] {
            ++made;
            return pages(1);
        });
    }
    foundation::WorkScheduler::shared().waitUntilAllFinished();
    EXPECT_EQ(made.load(), 0);
}

}  // namespace
