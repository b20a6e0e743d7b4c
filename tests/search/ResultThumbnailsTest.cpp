/*
 * Checks that asking for a thumbnail never waits for the renderer, that a picture is made once per
 * key, and that late answers are dropped. The renderer handed to ResultThumbnails runs on a
 * dispatch queue, while the test thread asks, waits and counts renders and callbacks. The first
 * test holds the renderer at a gate to keep a picture missing; the second destroys the list while
 * an answer may still be on its way.
 */
#include "search/ResultThumbnails.h"

#include "platform/foundation/DispatchQueue.h"
#include "WaitHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

using search::ResultThumbnails;

TEST(ResultThumbnailsTest, AMissingPictureNeverHoldsTheCallerAndIsMadeOncePerKey)
{
    auto queue = std::make_shared<foundation::DispatchQueue>(QStringLiteral("thumbnails"));
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    std::atomic<int> renders{0};
    ResultThumbnails thumbnails(
        [&](const QString &key) -> std::optional<QImage> {
            std::unique_lock<std::mutex> lock(mutex);
            // Each render stops here until the test sets `open`. The flag stays true afterwards,
            // so the render after reset() passes straight through.
            released.wait(lock, [&] { return open; });
            ++renders;
            QImage image(2, 2, QImage::Format_RGB32);
            image.fill(key == QStringLiteral("1") ? Qt::red : Qt::blue);
            return image;
        },
        queue);

    // The renderer is blocked (as a long search pass would be): the calls still return at once.
    QList<QColor> delivered;
    auto ready = [&](const std::optional<QImage> &image) { delivered.append(image ? image->pixelColor(0, 0) : QColor()); };
    EXPECT_FALSE(thumbnails.thumbnail(QStringLiteral("1"), ready));
    // The second request for the same key joins the first: two callbacks must arrive, but
    // `renders` must read 1.
    EXPECT_FALSE(thumbnails.thumbnail(QStringLiteral("1"), ready));
    {
        // Setting `open` under the mutex means the renderer cannot miss the change between testing
        // the predicate and going to sleep.
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
    }
    released.notify_all();
    ASSERT_TRUE(test::spinUntil([&] { return delivered.size() == 2; }));
    EXPECT_EQ(renders.load(), 1);
    EXPECT_EQ(delivered.first(), QColor(Qt::red));
    // A row of the same page built later takes the picture at once.
    const auto cached = thumbnails.thumbnail(QStringLiteral("1"), {});
    ASSERT_TRUE(cached);
    EXPECT_EQ(renders.load(), 1);

    // A new search makes every picture again, and answers of the old one are dropped.
    thumbnails.reset();
    EXPECT_FALSE(thumbnails.contains(QStringLiteral("1")));
    EXPECT_FALSE(thumbnails.thumbnail(QStringLiteral("1"), ready));
    ASSERT_TRUE(test::spinUntil([&] { return delivered.size() == 3; }));
    EXPECT_EQ(renders.load(), 2);
}

TEST(ResultThumbnailsTest, AnswersForAListThatIsGoneAreDropped)
{
    auto queue = std::make_shared<foundation::DispatchQueue>(QStringLiteral("thumbnails"));
    std::atomic<bool> rendered{false};
    bool called = false;
    {
        ResultThumbnails thumbnails(
            [&](const QString &) -> std::optional<QImage> {
                rendered = true;
                return QImage(1, 1, QImage::Format_RGB32);
            },
            queue);
        thumbnails.thumbnail(QStringLiteral("0"), [&](const std::optional<QImage> &) { called = true; });
    }
    // This waits for the render, not for a delivery; the turns that follow give an undropped
    // answer time to show up in `called`.
    ASSERT_TRUE(test::waitUntil([&] { return rendered.load(); }));
    for (int i = 0; i < 20; ++i)
        test::spinOnce();
    EXPECT_FALSE(called);
}

}  // namespace
