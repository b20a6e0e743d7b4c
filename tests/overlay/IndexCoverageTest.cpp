// Which parts of a note the overlay has read into its index, and the reads that complete it: a fill
// simulated over lists of tops reads every record exactly once, whatever their spread.

#include "overlay/IndexCoverage.h"
#include "TopsStore.h"

#include <QList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

using namespace overlay;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

using test::TopsStore;

int fillToEnd(IndexCoverage &coverage, TopsStore &store, QList<bool> &held, double nearY)
{
    int steps = 0;
    while (const auto read = coverage.nextRead(nearY)) {
        const auto [rows, last] = store.perform(*read, held);
        coverage.readDone(*read, rows, last);
        if (++steps > 10000)
            break;
    }
    return steps;
}

}  // namespace

TEST(IndexCoverageTest, AFillReadsEveryRecordOnceAndEnds)
{
    struct Case {
        const char *name;
        QList<double> tops;
        double nearY;
    };
    QList<double> pages;
    for (int page = 0; page < 40; ++page)
        for (int i = 0; i < 60; ++i)
            pages.append(page * 792 + 13 * i);
    QList<double> crowded(2 * IndexCoverage::kChunk + 50, 1000.0);  // more records of one top than a chunk holds
    crowded.append({999.0, 1000.5, -5.0});
    const QList<double> far{-kInf, -1e9, -3, 0, 5, 1e9, kInf, std::nextafter(0.0, 1.0)};
    const double none = std::nan("");
    QList<double> someWithoutTop = pages.mid(0, 300);
    someWithoutTop.append({none, none});
    const Case cases[] = {
        {"forty pages from the top", pages, 0},
        {"forty pages from the middle", pages, 20 * 792 + 400},
        {"crowded top", crowded, 0},
        {"crowded top seen from below", crowded, 5000},
        {"far and infinite tops", far, 100},
        {"empty note", {}, 0},
        {"records without a top", someWithoutTop, 400},
        {"only records without a top", {none, none, none}, 0},
    };
    for (const Case &c : cases) {
        IndexCoverage coverage;
        TopsStore store(c.tops);
        QList<bool> held(c.tops.size(), false);
        const int steps = fillToEnd(coverage, store, held, c.nearY);
        EXPECT_LT(steps, 10000) << c.name;
        EXPECT_TRUE(coverage.isComplete()) << c.name;
        EXPECT_EQ(std::count(held.begin(), held.end(), true), c.tops.size()) << c.name;
        for (int record = 0; record < store.timesRead.size(); ++record)
            EXPECT_EQ(store.timesRead[record], 1) << c.name << ": record " << record;
    }
}

TEST(IndexCoverageTest, TheFillStartsAtTheViewAndReadsInChunks)
{
    IndexCoverage coverage;
    const double span = IndexCoverage::kFirstSpan;
    // The tops at and below the view first, a chunk over a page's span at a time (the outliers are read
    // with the rest).
    const IndexRead first{IndexRead::Kind::Tops, 5000, 5000 + span, IndexCoverage::kChunk, false};
    EXPECT_EQ(coverage.nextRead(5000), first);
    coverage.readDone(first, IndexCoverage::kChunk, 5600);
    EXPECT_TRUE(coverage.covers(5000, 5600));
    EXPECT_FALSE(coverage.covers(5000, 5601)) << "the last top may hold more records";
    // Nearest next: the range right above the view (descending) is nearer than the rest below 5600; a
    // full chunk halved the span.
    const IndexRead above{IndexRead::Kind::Tops, 5000 - span / 2, 5000, IndexCoverage::kChunk, true};
    EXPECT_EQ(coverage.nextRead(5000), above);
    EXPECT_EQ(coverage.nextRead(5500),
              (IndexRead{IndexRead::Kind::Tops, 5600, 5600 + span / 2, IndexCoverage::kChunk, false}));
    // A chunk that was all but empty covers its span and doubles it.
    coverage.readDone(above, 3, 4900);
    EXPECT_TRUE(coverage.covers(5000 - span / 2, 5600));
    EXPECT_EQ(coverage.nextRead(5000),
              (IndexRead{IndexRead::Kind::Tops, 5000 - span * 3 / 2, 5000 - span / 2, IndexCoverage::kChunk, true}));
}

TEST(IndexCoverageTest, EachChunkLooksAtAboutAChunkOfRecordsNotAtTheRestOfTheNote)
{
    // 10,000 records on 100 pages, and a long note with empty pages between dense ones: the store sorts
    // the records of each chunk's range, so the fill looks at each record a few times at most (ranges
    // to the end of the note looked at about 250,000 for the first note).
    QList<double> evenly;
    for (int i = 0; i < 10000; ++i)
        evenly.append(i * 7.92);
    QList<double> patchy;
    for (int page = 0; page < 400; page += 40)
        for (int i = 0; i < 1000; ++i)
            patchy.append(page * 792 + i * 0.79);
    for (const auto &[tops, nearY] : {std::pair{evenly, 0.0}, std::pair{evenly, 40000.0}, std::pair{patchy, 5000.0}}) {
        IndexCoverage coverage;
        TopsStore store(tops);
        QList<bool> held(tops.size(), false);
        const int steps = fillToEnd(coverage, store, held, nearY);
        EXPECT_TRUE(coverage.isComplete());
        EXPECT_EQ(std::count(held.begin(), held.end(), true), tops.size());
        EXPECT_LT(store.scanned, 4 * tops.size()) << "near " << nearY;
        EXPECT_LT(steps, 400) << "near " << nearY;
    }
}

TEST(IndexCoverageTest, TheFillEndsWithTheRecordsWithoutATopAndSoHasReadTheOutliers)
{
    IndexCoverage coverage;
    const IndexRead withoutTop{IndexRead::Kind::WithoutTop, 0, 0, 0, false};
    // Records without a top read before every top is: the outliers elsewhere are still unread.
    coverage.readDone(withoutTop, 2, 0);
    EXPECT_FALSE(coverage.outliersRead());
    EXPECT_EQ(coverage.readsFor(100, 200).first().kind, IndexRead::Kind::Outliers);

    coverage.readDone(IndexRead{IndexRead::Kind::Tops, -kInf, kInf, 0, false}, 40, 0);
    EXPECT_FALSE(coverage.isComplete());
    EXPECT_EQ(coverage.nextRead(0), withoutTop);
    coverage.readDone(withoutTop, 0, 0);
    EXPECT_TRUE(coverage.outliersRead());
    EXPECT_TRUE(coverage.isComplete());
    EXPECT_EQ(coverage.nextRead(0), std::nullopt);
    EXPECT_TRUE(coverage.readsFor(-kInf, kInf).isEmpty());
}

TEST(IndexCoverageTest, ReadsForASpanCoverItsReachAndOnlyWhatIsMissing)
{
    IndexCoverage coverage;
    QList<IndexRead> reads = coverage.readsFor(8000, 8100);
    ASSERT_EQ(reads.size(), 2);
    EXPECT_EQ(reads[0].kind, IndexRead::Kind::Outliers);
    EXPECT_EQ(reads[1].kind, IndexRead::Kind::Tops);
    EXPECT_DOUBLE_EQ(reads[1].top, 8000 - IndexCoverage::kReach);
    EXPECT_GT(reads[1].bottom, 8100 + IndexCoverage::kReach) << "a top at the reach's end counts";
    EXPECT_EQ(reads[1].limit, 0);
    for (const IndexRead &read : reads)
        coverage.readDone(read, 3, 0);
    EXPECT_TRUE(coverage.readsFor(8000, 8100).isEmpty());
    EXPECT_FALSE(coverage.isComplete());
    // A span overlapping the read part asks only for the rest.
    reads = coverage.readsFor(8100, 8300);
    ASSERT_EQ(reads.size(), 1);
    EXPECT_GT(reads[0].top, 8100 + IndexCoverage::kReach);
    EXPECT_GT(reads[0].bottom, 8300 + IndexCoverage::kReach);
    // A span that is not a number asks for everything still unread.
    reads = coverage.readsFor(std::nan(""), 0);
    ASSERT_EQ(reads.size(), 2);
    EXPECT_EQ(reads.first().top, -kInf);
    EXPECT_EQ(reads.last().bottom, kInf);
}
