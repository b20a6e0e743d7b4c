// The fill's reads planned while others are still on their way (FillPlanner): a fill simulated over
// lists of tops, with several reads out at once and their results coming back in any order, still
// reads every record exactly once, ends, and looks at each record only a few times.

#include "overlay/FillReadAhead.h"
#include "TopsStore.h"

#include <QList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

using namespace overlay;

namespace {

constexpr double kNoEnd = std::numeric_limits<double>::infinity();

using test::TopsStore;

enum class Arrival { InOrder, NewestFirst };

struct FillRun {
    int reads = 0;
    qsizetype scanned = 0;
    bool complete = false;
    QList<int> timesRead;
};

// Up to `depth` reads out at once. The store answers a read when it is planned (its rows are what it
// held then, as a read-ahead's); the coverage learns of it when it comes back, in the order given.
FillRun pipelinedFill(const QList<double> &tops, double nearY, int depth, Arrival arrival)
{
    IndexCoverage coverage;
    FillPlanner planner;
    TopsStore store(tops);
    QList<bool> held(tops.size(), false);
    struct Out {
        IndexRead read;
        std::pair<int, double> result;
    };
    std::deque<Out> out;
    FillRun run;
    while (run.reads < 10000) {
        while (int(out.size()) < depth) {
            std::vector<IndexRead> notTakenIn;
            for (const Out &o : out)
                notTakenIn.push_back(o.read);
            const std::optional<IndexRead> next = planner.next(coverage, notTakenIn, nearY);
            if (!next)
                break;
            out.push_back(Out{*next, store.perform(*next, held)});
            ++run.reads;
        }
        if (out.empty())
            break;
        const Out back = arrival == Arrival::InOrder ? out.front() : out.back();
        if (arrival == Arrival::InOrder)
            out.pop_front();
        else
            out.pop_back();
        planner.arrived(back.read, back.result.first);
        coverage.readDone(back.read, back.result.first, back.result.second);
    }
    run.scanned = store.scanned;
    run.complete = coverage.isComplete();
    run.timesRead = store.timesRead;
    return run;
}

QList<double> evenPages(int pages, int perPage)
{
    QList<double> tops;
    for (int page = 0; page < pages; ++page)
        for (int i = 0; i < perPage; ++i)
            tops.append(page * 792 + 792.0 * i / perPage);
    return tops;
}

}  // namespace

TEST(FillPlannerTest, APipelinedFillReadsEveryRecordOnceAndEnds)
{
    struct Case {
        const char *name;
        QList<double> tops;
        double nearY;
    };
    QList<double> crowded(2 * IndexCoverage::kChunk + 50, 1000.0);  // more records of one top than a chunk holds
    crowded.append({999.0, 1000.5, -5.0});
    const double none = std::nan("");
    QList<double> withoutTop = evenPages(5, 60);
    withoutTop.append({none, none});
    const QList<Case> cases = {
        {"a thousand pages from the top", evenPages(1000, 10), 400},
        {"forty dense pages from the middle", evenPages(40, 60), 20 * 792 + 400},
        {"crowded top", crowded, 0},
        {"crowded top seen from below", crowded, 5000},
        {"far and infinite tops", {-kNoEnd, -1e9, -3, 0, 5, 1e9, kNoEnd}, 100},
        {"empty note", {}, 0},
        {"records without a top", withoutTop, 400},
    };
    for (const Case &c : cases) {
        for (int depth : {1, 2, 4}) {
            for (Arrival arrival : {Arrival::InOrder, Arrival::NewestFirst}) {
                SCOPED_TRACE(testing::Message()
                             << c.name << ", " << depth << " out at once, "
                             << (arrival == Arrival::InOrder ? "in order" : "newest first"));
                const FillRun run = pipelinedFill(c.tops, c.nearY, depth, arrival);
                EXPECT_TRUE(run.complete);
                EXPECT_LT(run.reads, 10000);
                for (qsizetype i = 0; i < c.tops.size(); ++i)
                    EXPECT_EQ(run.timesRead[i], 1) << "record " << i;
            }
        }
    }
}

TEST(FillPlannerTest, ReadsPlannedAheadStillLookAtEachRecordAFewTimesAtMost)
{
    // 10,000 records on 1000 pages, read near the top and from the middle, and dense pages between
    // empty ones: several reads out at once neither read ranges to the end of the note nor split it
    // into many more reads than one at a time does.
    QList<double> patchy;
    for (int page = 0; page < 400; page += 40)
        for (int i = 0; i < 1000; ++i)
            patchy.append(page * 792 + i * 0.79);
    for (const auto &[tops, nearY] : {std::pair{evenPages(1000, 10), 400.0},
                                      std::pair{evenPages(1000, 10), 500000.0}, std::pair{patchy, 5000.0}}) {
        SCOPED_TRACE(testing::Message() << "near " << nearY);
        const FillRun alone = pipelinedFill(tops, nearY, 1, Arrival::InOrder);
        const FillRun ahead = pipelinedFill(tops, nearY, 4, Arrival::InOrder);
        EXPECT_TRUE(ahead.complete);
        EXPECT_LT(ahead.scanned, 4 * tops.size());
        EXPECT_LT(ahead.reads, 2 * alone.reads + 20);
    }
}

TEST(FillPlannerTest, AnEmptyStretchAboveTheViewGrowsOnlyTheChunksGoingUp)
{
    FillPlanner planner;
    IndexCoverage coverage;
    const double span = IndexCoverage::kFirstSpan;
    coverage.readDone(IndexRead{IndexRead::Kind::Tops, 1000, 1000 + span, IndexCoverage::kChunk, false}, 50,
                      1700);
    // Two empty chunks above, one full chunk below.
    planner.arrived(IndexRead{IndexRead::Kind::Tops, 1000 - span, 1000, IndexCoverage::kChunk, true}, 0);
    planner.arrived(IndexRead{IndexRead::Kind::Tops, 0, 1000 - span, IndexCoverage::kChunk, true}, 3);
    planner.arrived(
        IndexRead{IndexRead::Kind::Tops, 1000 + span, 1000 + 2 * span, IndexCoverage::kChunk, false},
        IndexCoverage::kChunk);
    // Below the view the next chunk spans half a page; above it (two reads nearly empty, each growing
    // the span eightfold) sixty-four pages.
    EXPECT_EQ(
        planner.next(coverage, {}, 1500),
        (IndexRead{IndexRead::Kind::Tops, 1000 + span, 1000 + span * 3 / 2, IndexCoverage::kChunk, false}));
    EXPECT_EQ(planner.next(coverage, {}, 1200),
              (IndexRead{IndexRead::Kind::Tops, 1000 - 64 * span, 1000, IndexCoverage::kChunk, true}));
    // A read still out counts as read: the next starts after it. And the records without a top wait
    // until no other read is out.
    const IndexRead out{IndexRead::Kind::Tops, 1000 + span, 1000 + span * 3 / 2, IndexCoverage::kChunk,
                        false};
    EXPECT_EQ(planner.next(coverage, {out}, 1900),
              (IndexRead{IndexRead::Kind::Tops, 1000 + span * 3 / 2, 1000 + 2 * span, IndexCoverage::kChunk,
                         false}));
    IndexCoverage allTops;
    allTops.readDone(IndexRead{IndexRead::Kind::Tops, -kNoEnd, kNoEnd, 0, false}, 0, 0);
    const IndexRead withoutTop{IndexRead::Kind::WithoutTop, 0, 0, 0, false};
    EXPECT_EQ(planner.next(allTops, {}, 0), withoutTop);
    EXPECT_EQ(planner.next(allTops, {out}, 0), std::nullopt);
    EXPECT_EQ(planner.next(allTops, {withoutTop}, 0), std::nullopt);
    planner.reset();
    EXPECT_EQ(planner.next(coverage, {}, 1500),
              (IndexRead{IndexRead::Kind::Tops, 1000 + span, 1000 + 2 * span, IndexCoverage::kChunk, false}));
}
