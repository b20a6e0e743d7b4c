// The layer work left for between frames: order, slices and replacing a plan.
#include "overlay/PendingLayers.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace overlay;

namespace {

// Both callbacks append to the one list, so a test can check how drops and builds interleave, not
// just that each one ran. The lambdas capture this, so the log must outlive every runSlice call
// that is given them.
struct PendingLog {
    QStringList done;
    std::function<void(const QString &)> build(int sleepMs = 0)
    {
        return [this, sleepMs](const QString &name) {
            done.append(QStringLiteral("build ") + name);
            // The sleep gives a build a cost: 3 ms is longer than the 1'000'000 ns (1 ms) budget
            // used below, so the slice ends after that build.
            if (sleepMs > 0)
                QThread::msleep(sleepMs);
        };
    }
    std::function<void(const QString &)> drop()
    {
        return [this](const QString &name) { done.append(QStringLiteral("drop ") + name); };
    }
};

}  // namespace

TEST(PendingLayersTest, DropsGoFirstThenBuildsInPlannedOrder)
{
    PendingLayers pending;
    pending.plan({"a", "b", "c"}, {"x", "y"});
    EXPECT_TRUE(pending.isQueued("b"));
    EXPECT_TRUE(pending.isQueued("x"));
    PendingLog log;
    EXPECT_FALSE(pending.runSlice(1'000'000'000, log.build(), log.drop()));
    // The two drops are sorted before comparing because only their place ahead of the builds is
    // checked, not their order between themselves.
    QStringList drops = log.done.mid(0, 2);
    drops.sort();
    EXPECT_EQ(drops, (QStringList{"drop x", "drop y"}));
    EXPECT_EQ(log.done.mid(2), (QStringList{"build a", "build b", "build c"}));
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_FALSE(pending.isQueued("a"));
}

TEST(PendingLayersTest, ASliceStopsAtItsBudgetButAlwaysDoesOneItem)
{
    PendingLayers pending;
    pending.plan({"a", "b", "c"}, {"x"});
    PendingLog log;
    // A budget of nothing still moves the work on by one item a slice.
    EXPECT_TRUE(pending.runSlice(0, log.build(3), log.drop()));
    EXPECT_EQ(log.done, QStringList{"drop x"});
    EXPECT_TRUE(pending.runSlice(0, log.build(3), log.drop()));
    EXPECT_EQ(log.done, (QStringList{"drop x", "build a"}));
    EXPECT_FALSE(pending.isQueued("a"));
    EXPECT_TRUE(pending.isQueued("b"));
    // A budget shorter than one build stops the slice after it.
    EXPECT_TRUE(pending.runSlice(1'000'000, log.build(3), log.drop()));
    EXPECT_EQ(log.done.last(), QStringLiteral("build b"));
    // This slice has the same short budget as the one before, yet it returns false: "build c" was
    // the last item, and the result tells whether work is left.
    EXPECT_FALSE(pending.runSlice(1'000'000, log.build(3), log.drop()));
    EXPECT_EQ(log.done, (QStringList{"drop x", "build a", "build b", "build c"}));
    EXPECT_TRUE(pending.isEmpty());
}

TEST(PendingLayersTest, ANewPlanReplacesWhatWaited)
{
    PendingLayers pending;
    pending.plan({"a", "b"}, {"x"});
    PendingLog log;
    // Two slices with no budget do "drop x" and "build a", which leaves only "b" waiting when the
    // next plan comes.
    pending.runSlice(0, log.build(), log.drop());
    pending.runSlice(0, log.build(), log.drop());
    pending.plan({"c"}, {});
    EXPECT_FALSE(pending.isQueued("b"));
    EXPECT_FALSE(pending.runSlice(1'000'000'000, log.build(), log.drop()));
    EXPECT_EQ(log.done, (QStringList{"drop x", "build a", "build c"}));
    pending.plan({"d"}, {"y"});
    pending.clear();
    EXPECT_TRUE(pending.isEmpty());
}
