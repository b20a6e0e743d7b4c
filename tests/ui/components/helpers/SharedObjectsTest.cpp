/*
 * Checks that the shared colours equal a fixed value and a named asset resolved for the current
 * appearance, and that the helper queue is one object which runs the work given to it.
 */
#include "ui/components/helpers/SharedObjects.h"

#include "platform/foundation/OperationQueue.h"
#include "platform/ui/ColorAssets.h"

#include <gtest/gtest.h>

#include <atomic>

namespace components {

namespace {

TEST(SharedObjects, ColoursAreTheNamedOnes)
{
    EXPECT_EQ(accentRedColor(), QColor(251, 73, 53));
    const auto asset = ui::ColorAssets::application().asset(QStringLiteral("color_stroke_selected"));
    ASSERT_TRUE(asset) << "the asset must exist";
    EXPECT_EQ(selectedStrokeColor(), asset->resolved(ui::currentAppearance()));
}

TEST(SharedObjects, HelperQueueIsOneQueueThatRunsWork)
{
    foundation::OperationQueue &queue = sharedHelperOperationQueue();
    EXPECT_EQ(&queue, &sharedHelperOperationQueue());
    // Atomic because operations may run on other threads. The count is read only after the wait,
    // when all four have finished.
    std::atomic<int> ran{0};
    for (int i = 0; i < 4; ++i)
        queue.addOperation([&ran] { ++ran; });
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran, 4);
}

}  // namespace

}  // namespace components
