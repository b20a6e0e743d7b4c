// A path made once by whoever needs it first: the painting thread, or a worker building it ahead.

#include "annotations/layers/DeferredPath.h"
#include "platform/foundation/WorkScheduler.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <future>
#include <thread>

using annotations::DeferredPath;

namespace {

QPainterPath square(double side)
{
    QPainterPath path;
    path.addRect(0, 0, side, side);
    return path;
}

// A stroke-like outline: curves, filled by the non-zero rule, away from the origin.
QPainterPath blob()
{
    QPainterPath path;
    path.moveTo(10, 10);
    path.cubicTo(40, -5, 60, 50, 30, 40);
    path.cubicTo(20, 35, 5, 30, 10, 10);
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    return path;
}

// The transparent background makes the comparison cover the alpha of the antialiased edges as well
// as the colour inside, so a path that differs slightly along its outline shows up.
QImage painted(const QPainterPath &path)
{
    QImage image(80, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(5, 3);
    painter.fillPath(path, QColor(20, 40, 160));
    return image;
}

}  // namespace

TEST(DeferredPathTest, APathBuiltAheadPaintsAsOneMadeWhenPainted)
{
    // The worker also gets the path ready for painting; what is painted must not change.
    DeferredPath deferred([] { return std::optional(blob()); });
    // Joined before the path is taken. Otherwise take() could come while the worker is still
    // building and make a path of its own, and the handover would go untested.
    std::thread([&] { deferred.buildAhead(); }).join();
    const auto taken = deferred.take();
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(*taken, blob());
    EXPECT_EQ(taken->fillRule(), Qt::WindingFill);
    EXPECT_EQ(taken->controlPointRect(), blob().controlPointRect());
    EXPECT_EQ(painted(*taken), painted(blob()));
    EXPECT_EQ(painted(*taken), painted(*taken)) << "and again, from what the first paint kept";
}

TEST(DeferredPathTest, APathBuiltAheadIsHandedOverAndNeverMadeAgain)
{
    // Atomic because the maker raises it on the worker's thread while the test reads it on its
    // own.
    std::atomic<int> made{0};
    DeferredPath deferred([&] {
        ++made;
        return std::optional(square(4));
    });
    std::thread([&] { deferred.buildAhead(); }).join();
    EXPECT_EQ(made, 1);
    const auto taken = deferred.take();
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(*taken, square(4));
    EXPECT_EQ(made, 1) << "the worker's path is used";
    deferred.buildAhead();
    EXPECT_EQ(made, 1) << "a path taken is not built again ahead";
}

TEST(DeferredPathTest, TakenOrCancelledFirstAWorkerLeavesItAlone)
{
    struct Case {
        const char *name;
        bool cancel;
    };
    for (const Case &c : {Case{"taken first", false}, Case{"cancelled", true}}) {
        SCOPED_TRACE(c.name);
        std::atomic<int> made{0};
        DeferredPath deferred([&] {
            ++made;
            return std::optional(square(2));
        });
        // Taking first makes the path on this thread, so the count is already 1 and the worker
        // must not raise it. Cancelling first means the maker never runs, so the count stays 0.
        if (c.cancel)
            deferred.cancel();
        else
            EXPECT_EQ(deferred.take(), square(2));
        std::thread([&] { deferred.buildAhead(); }).join();
        EXPECT_EQ(made, c.cancel ? 0 : 1);
    }
}

TEST(DeferredPathTest, ThePainterNeverWaitsForAWorkerStillBuilding)
{
    // Two signals put the threads in a fixed order without sleeping: workerInside says the worker
    // has entered the maker, and release lets it leave again.
    std::promise<void> workerInside;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> made{0};
    DeferredPath deferred([&] {
        // The increment returns the old count: the worker's call sees 0 and blocks, the painter's
        // call sees 1 and goes straight on to return its path.
        if (made++ == 0) {
            // The worker's call: holds on until the painter has made its own.
            workerInside.set_value();
            released.wait();
        }
        return std::optional(square(3));
    });
    std::thread worker([&] { deferred.buildAhead(); });
    // Without this wait take() might run before the worker has started, and the painter's call
    // would then be the one that sees 0 and blocks.
    workerInside.get_future().wait();
    // The worker is released only further down, so a take() that waited for it would hang here
    // instead of returning.
    EXPECT_EQ(deferred.take(), square(3)) << "made on the painting thread meanwhile";
    EXPECT_EQ(made, 2);
    // Has to come before the join, since the worker cannot finish while its maker still waits.
    release.set_value();
    worker.join();
}

TEST(DeferredPathTest, ManyPathsAreBuiltAheadOnWorkersOnceEach)
{
    constexpr int kPaths = 40;
    std::atomic<int> made{0};
    QList<std::shared_ptr<DeferredPath>> paths;
    // The index is captured by value, so every maker keeps its own side length, from 1 to 40, and
    // a path handed to the wrong entry would fail the comparison below. The counter is shared by
    // reference.
    for (int i = 0; i < kPaths; ++i)
        paths.append(std::make_shared<DeferredPath>([&made, i] {
            ++made;
            return std::optional(square(i + 1));
        }));
    annotations::buildPathsAhead(paths);
    // Lets all queued builds finish first. A path taken while its build was still queued or
    // running would be made by take() itself, and the counts would no longer show what the workers
    // did.
    foundation::WorkScheduler::shared().waitUntilAllFinished();
    EXPECT_EQ(made, kPaths);
    for (int i = 0; i < kPaths; ++i)
        EXPECT_EQ(paths[i]->take(), square(i + 1));
    EXPECT_EQ(made, kPaths) << "each taken as built";
    // An empty list is accepted and needs no waiting.
    annotations::buildPathsAhead({});
}
