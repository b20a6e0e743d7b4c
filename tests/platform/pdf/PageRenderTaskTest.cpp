/*
 * Tests a pool that keeps opened PDF renderers for each token and thread, and the scheduled page
 * renders that borrow from it. The pool asks for a document's bytes only when it has to open one,
 * so counting those requests shows whether a renderer was reused, dropped or opened again. Render
 * results arrive through a callback on the main queue, so the tests spin until it has run instead
 * of blocking. Timing is steered with a single worker, a job that holds it, or documents that are
 * slow to draw.
 */
#include "platform/pdf/PageRenderTask.h"
#include "platform/pdf/RendererPool.h"

#include "PixelProbe.h"
#include "SlowFixture.h"
#include "support/WaitHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using foundation::WorkPriority;
using foundation::WorkScheduler;
using namespace std::chrono_literals;

namespace {

// Counts how often the pool asks for the bytes, i.e. opens a renderer.
struct CountingBytes {
    QByteArray bytes = fixtures::makePdf({{}});
    // Atomic because the pool calls the provider on whichever thread is acquiring, and one test
    // acquires from a second thread.
    std::atomic<int> reads{0};
    std::function<QByteArray()> provider()
    {
        // The returned function keeps a pointer to this object, so the object must stay in place
        // for as long as the function may be called. It reads the bytes at the time of the call,
        // which lets a test replace them beforehand.
        return [this] {
            ++reads;
            return bytes;
        };
    }
};

// Takes the optional by reference, because the callback fills it in while this waits. After a
// timeout the expectation fails and an empty optional comes back, so callers check it before
// looking inside.
std::optional<pdf::Result<QImage>> awaitResult(const std::optional<pdf::Result<QImage>> &received)
{
    EXPECT_TRUE(test::spinUntil([&] { return received.has_value(); }));
    return received;
}

}  // namespace

TEST(RendererPool, AWorkerOpensADocumentOnceAndEachWorkerOpensItsOwn)
{
    // Roomy enough that nothing is dropped, which leaves the thread as the only reason for a
    // second opening.
    pdf::RendererPool pool(8);
    CountingBytes source;
    const auto first = pool.acquire(QStringLiteral("token"), source.provider());
    const auto again = pool.acquire(QStringLiteral("token"), source.provider());
    ASSERT_TRUE(first.ok() && again.ok());
    EXPECT_EQ(first.value().get(), again.value().get());
    EXPECT_EQ(source.reads.load(), 1);

    pdf::RendererPool::Lease other;
    // The lease is carried out of the thread so that both renderers are alive when their addresses
    // are compared. Joining at once means the two threads never use the pool at the same time
    // here.
    std::thread([&] {
        const auto leased = pool.acquire(QStringLiteral("token"), source.provider());
        ASSERT_TRUE(leased.ok());
        EXPECT_TRUE(leased.value()->render(0, 0.25).ok());
        other = leased.value();
    }).join();
    EXPECT_NE(other.get(), first.value().get()) << "a poppler document is shared between threads";
    EXPECT_EQ(source.reads.load(), 2);
    // Both entries have the same token, so the pool counts one for each thread.
    EXPECT_EQ(pool.size(), 2);
}

TEST(RendererPool, KeepsAtMostItsCapacityDroppingTheLeastRecentlyUsed)
{
    pdf::RendererPool pool(2);
    CountingBytes source;
    // a and b are opened, the second a is served from the pool and becomes the more recent, and c
    // then pushes out b. That makes three openings for four requests, with a and c left.
    for (const char *token : {"a", "b", "a", "c"})
        ASSERT_TRUE(pool.acquire(QString::fromLatin1(token), source.provider()).ok());
    EXPECT_EQ(source.reads.load(), 3);
    EXPECT_EQ(pool.size(), 2);
    // Asked for before b, because fetching b opens it again and drops another entry to make room.
    ASSERT_TRUE(pool.acquire(QStringLiteral("a"), source.provider()).ok());
    EXPECT_EQ(source.reads.load(), 3) << "a, used recently, was kept";
    ASSERT_TRUE(pool.acquire(QStringLiteral("b"), source.provider()).ok());
    EXPECT_EQ(source.reads.load(), 4) << "b, used longest ago, was dropped";
}

TEST(RendererPool, ForgettingATokenReopensItWhileLeasesStayUsable)
{
    pdf::RendererPool pool;
    CountingBytes source;
    const auto lease = pool.acquire(QStringLiteral("t"), source.provider());
    ASSERT_TRUE(lease.ok());
    pool.forget(QStringLiteral("t"));
    EXPECT_EQ(pool.size(), 0);
    // The pool has let go of its entry, but the lease shares ownership of the renderer and keeps
    // it working.
    EXPECT_TRUE(lease.value()->render(0, 0.25).ok());
    ASSERT_TRUE(pool.acquire(QStringLiteral("t"), source.provider()).ok());
    EXPECT_EQ(source.reads.load(), 2);

    // A document that does not open is remembered under its token too.
    CountingBytes damaged;
    damaged.bytes = QByteArray("not a pdf");
    // The first round tries to open the bytes and fails; the second must give the same error from
    // memory, without asking for the bytes again.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(pool.acquire(QStringLiteral("bad"), damaged.provider()).error().code, pdf::Error::Code::Damaged);
    EXPECT_EQ(damaged.reads.load(), 1);
}

TEST(RendererPool, ARendererOpenedWhileItsTokenIsForgottenServesItsCallerAndIsNotKept)
{
    // The document closes (its token is forgotten) while a worker is still opening it.
    pdf::RendererPool pool;
    CountingBytes source;
    // The pool calls this in the middle of acquire, which puts the forgetting exactly between the
    // start and the end of an opening without needing a second thread. It also means the pool must
    // not hold a plain lock while it calls a provider, or this call would hang.
    const auto closingMeanwhile = [&] {
        pool.forget(QStringLiteral("closed"));
        return source.provider()();
    };
    const auto lease = pool.acquire(QStringLiteral("closed"), closingMeanwhile);
    ASSERT_TRUE(lease.ok());
    EXPECT_TRUE(lease.value()->render(0, 0.25).ok());
    // Keeping the renderer would bring back an entry for a document that has already closed, with
    // nobody left to forget it.
    EXPECT_EQ(pool.size(), 0);
    ASSERT_TRUE(pool.acquire(QStringLiteral("closed"), source.provider()).ok());
    EXPECT_EQ(source.reads.load(), 2) << "opened again: nothing was kept";

    // Another token forgotten meanwhile leaves the one being opened kept.
    ASSERT_TRUE(pool.acquire(QStringLiteral("open"), closingMeanwhile).ok());
    // The entry for "closed" was kept by the previous acquire and is forgotten during this
    // opening, so the one left is "open".
    EXPECT_EQ(pool.size(), 1);
    ASSERT_TRUE(pool.acquire(QStringLiteral("open"), source.provider()).ok());
    // Two openings of "closed" and one of "open"; the last acquire was served from the pool.
    EXPECT_EQ(source.reads.load(), 3);
}

TEST(PageRenderTask, PostsThePictureOrTheRegionToTheMainQueue)
{
    pdf::RendererPool pool;  // outlives the scheduler's work
    // One worker: with several, the second render may go to another one, which opens a renderer of its
    // own (a busy machine makes that likely).
    WorkScheduler scheduler(1);
    const QByteArray bytes = fixtures::makePdf({{QRectF(0, 0, 200, 100)}});
    // The first round draws the whole page, the second only a region given in pixels of the scaled
    // picture.
    for (const std::optional<QRect> &region : {std::optional<QRect>(), std::optional<QRect>(QRect(0, 0, 20, 10))}) {
        std::optional<pdf::Result<QImage>> received;
        pdf::PageRenderRequest request;
        request.token = QStringLiteral("doc");
        request.bytes = bytes;
        request.scale = 0.5;
        request.region = region;
        // The callback writes to a local of this round, so the round must not end before the
        // result has arrived.
        pdf::schedulePageRender(request, [&](const pdf::Result<QImage> &result) { received = result; }, scheduler,
                                pool);
        const auto result = awaitResult(received);
        ASSERT_TRUE(result && result->ok());
        // At scale 0.5 the 200 by 100 page gives 100 by 50 pixels, while a region gives a picture
        // of its own size, 20 by 10.
        EXPECT_EQ(result->value().size(), region ? region->size() : QSize(100, 50));
        // One probe serves both rounds: a quarter of the way in is about pixel (25, 12) of the
        // page or (5, 2) of the region, and both lie in the red quarter.
        EXPECT_EQ(fixtures::inkAt(result->value(), 0.25, 0.25), fixtures::Ink::Red);
    }
    EXPECT_EQ(pool.size(), 1) << "both renders used the worker's one renderer";
}

TEST(PageRenderTask, CancelledBeforeItStartsReportsCancelledWithoutDrawing)
{
    pdf::RendererPool pool;
    WorkScheduler scheduler(1);
    std::atomic<bool> release{false};
    // Holds the only worker until released, so the render is certain to be still queued when it is
    // cancelled. This job has no group name, so cancelling the tiles' group leaves it alone.
    scheduler.run(WorkPriority::Visible, QString(), [&](const std::atomic<bool> &) {
        while (!release)
            std::this_thread::sleep_for(1ms);
    });
    CountingBytes source;
    std::optional<pdf::Result<QImage>> received;
    pdf::PageRenderRequest request;
    request.token = QStringLiteral("doc");
    request.bytes = source.bytes;
    request.group = QStringLiteral("page 0 tiles");
    pdf::schedulePageRender(request, [&](const pdf::Result<QImage> &result) { received = result; }, scheduler, pool);
    // Must come before the release, otherwise the worker could pick up the render first. The
    // callback is still owed an answer, and gets the Cancelled error.
    scheduler.cancelGroup(QStringLiteral("page 0 tiles"));
    release = true;
    const auto result = awaitResult(received);
    ASSERT_TRUE(result && !result->ok());
    EXPECT_EQ(result->error().code, pdf::Error::Code::Cancelled);
    EXPECT_EQ(pool.size(), 0) << "nothing was opened for a render that never ran";
}

TEST(PageRenderTask, CancellingWhileItDrawsAbortsTheDrawing)
{
    pdf::RendererPool pool;  // outlives the scheduler's work
    WorkScheduler scheduler;
    const QByteArray slow = fixtures::makeSlowPdf();
    // Opened first, so that the render below spends its time drawing.
    std::shared_ptr<foundation::ScheduledWork> opening = scheduler.run(
        WorkPriority::Visible, QStringLiteral("open"),
        [&](const std::atomic<bool> &) { (void)pool.acquire(QStringLiteral("slow"), [&] { return slow; }); });
    // Without this wait the render could be scheduled while the document is still being opened.
    scheduler.waitForGroup(QStringLiteral("open"));

    std::optional<pdf::Result<QImage>> received;
    pdf::PageRenderRequest request;
    request.token = QStringLiteral("slow");
    request.bytes = slow;
    request.scale = 2;
    // Far longer than the test should take, so that running out of time cannot end the drawing
    // before the cancellation does.
    request.budget = 120s;
    const auto started = std::chrono::steady_clock::now();
    auto render =
        pdf::schedulePageRender(request, [&](const pdf::Result<QImage> &result) { received = result; }, scheduler, pool);
    // Gives a worker time to take up the render; cancelled at once, it might never start, which is
    // the case of the test before.
    std::this_thread::sleep_for(50ms);
    render->cancel();
    const auto result = awaitResult(received);
    ASSERT_TRUE(result && !result->ok());
    EXPECT_EQ(result->error().code, pdf::Error::Code::Cancelled);
    // Half the budget, so a drawing that ignored the cancellation and ran on until its time was up
    // would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 60s);
}

TEST(PageRenderTask, ADrawingThatOverrunsItsBudgetIsGivenUpWhileItsWorkerFinishesIt)
{
    pdf::RendererPool pool;  // outlives the scheduler's work
    WorkScheduler scheduler(1);
    const QString group = QStringLiteral("garbage");
    std::optional<pdf::Result<QImage>> received;
    bool stillDrawing = false;
    pdf::PageRenderRequest request;
    request.token = group;
    request.bytes = fixtures::makeGarbageContentPdf();
    request.budget = 20ms;
    request.group = group;
    auto render = pdf::schedulePageRender(
        request,
        [&](const pdf::Result<QImage> &result) {
            received = result;
            // Read inside the callback because the question is whether work was pending at the
            // moment the result arrived; by the time the test looks, the worker may have finished.
            stillDrawing = scheduler.pendingCount(group) > 0;
        },
        scheduler, pool);

    // A plain page scheduled next waits: the only worker is still busy with the first.
    std::optional<pdf::Result<QImage>> second;
    pdf::PageRenderRequest plain;
    plain.token = QStringLiteral("plain");
    plain.bytes = fixtures::makePdf({{}});
    // The same group as the first render, so one wait further down covers both.
    plain.group = group;
    pdf::schedulePageRender(
        plain, [&](const pdf::Result<QImage> &result) { second = result; }, scheduler, pool);

    const auto result = awaitResult(received);
    ASSERT_TRUE(result && !result->ok());
    EXPECT_EQ(result->error().code, pdf::Error::Code::TimedOut);
    EXPECT_EQ(result->error().message, "Page 1 took too long to draw and was given up.")
        << "pages count from 1";
    EXPECT_TRUE(stillDrawing) << "given up from outside, before poppler returned";
    EXPECT_FALSE(second.has_value());

    // Waits for the work itself, whose results may still be sitting in the main queue, hence the
    // spin that follows.
    scheduler.waitForGroup(group);
    ASSERT_TRUE(test::spinUntil([&] { return second.has_value(); }));
    EXPECT_TRUE(second->ok());
    // With one worker the first drawing ends before the second begins, so a late result from it
    // would have been queued ahead of the second's and would have replaced the error by now.
    EXPECT_FALSE(received->ok()) << "the late result of the first drawing is not delivered again";
}
