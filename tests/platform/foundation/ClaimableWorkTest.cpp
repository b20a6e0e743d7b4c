#include "platform/foundation/ClaimableWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using foundation::ClaimableWork;
using foundation::WorkPriority;

TEST(ClaimableWorkTest, EachPieceRunsOnceWhoeverTakesItAndGivesItsValue)
{
    // Many at once, so that some are run by workers and some by the caller taking them first.
    std::atomic<int> runs{0};
    std::vector<std::unique_ptr<ClaimableWork<int>>> works;
    for (int i = 0; i < 200; ++i) {
        works.push_back(std::make_unique<ClaimableWork<int>>(WorkPriority::Visible, [i, &runs] {
            runs.fetch_add(1);
            return i * 3;
        }));
    }
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(works[size_t(i)]->take(), i * 3);
    works.clear();
    EXPECT_EQ(runs.load(), 200);
}

TEST(ClaimableWorkTest, DroppedUntakenItNeverStartsOrIsWaitedFor)
{
    // The work reads what the caller keeps alive while it exists: once it is gone, nothing runs.
    for (int round = 0; round < 50; ++round) {
        auto alive = std::make_shared<std::atomic<bool>>(true);
        auto running = std::make_shared<std::atomic<bool>>(false);
        {
            ClaimableWork<int> work(WorkPriority::Visible, [alive, running] {
                running->store(true);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                EXPECT_TRUE(alive->load()) << "the work ran after its owner was gone";
                running->store(false);
                return 1;
            });
            if (round % 2)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(running->load()) << "a worker still runs it after it was dropped";
        alive->store(false);
    }
    foundation::WorkScheduler::shared().waitUntilAllFinished();
}
