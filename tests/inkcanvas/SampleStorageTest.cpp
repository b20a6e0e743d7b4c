// The storage the samples of a stroke grow into: samples survive every move into a ready block, a
// block is kept between strokes unless a finished stroke still shares it.

#include "inkcanvas/SampleStorage.h"

#include <gtest/gtest.h>

using inkcanvas::SampleStorage;

namespace {

ink::LinePoint numberedSample(int i)
{
    ink::LinePoint p;
    p.x = p.avx = i;
    p.y = p.avy = -i;
    p.time = i / 240.0;
    return p;
}

bool samplesAreNumbered(const QList<ink::LinePoint> &points, int count)
{
    if (points.size() != count)
        return false;
    for (int i = 0; i < count; ++i)
        if (points[i].x != i || points[i].avy != -i || points[i].time != i / 240.0)
            return false;
    return true;
}

}  // namespace

TEST(SampleStorage, SamplesSurviveEveryMoveIntoALargerBlock)
{
    SampleStorage storage;
    storage.waitUntilReady();
    QList<ink::LinePoint> points;
    storage.restart(points);
    EXPECT_GE(points.capacity(), SampleStorage::kFirstBlock) << "the first stroke starts in the ready block";
    const ink::LinePoint *first = points.constData();
    for (int i = 0; i < 10000; ++i) {
        // Every few hundred samples the worker has had time; in between it may not have.
        if (i % 700 == 0)
            storage.waitUntilReady();
        storage.reserveFor(points, 1);
        ASSERT_GE(points.capacity(), i + 1);
        points.append(numberedSample(i));
    }
    EXPECT_TRUE(samplesAreNumbered(points, 10000));
    EXPECT_NE(points.constData(), first);
}

TEST(SampleStorage, ABlockIsKeptBetweenStrokesUnlessAFinishedStrokeSharesIt)
{
    SampleStorage storage;
    storage.waitUntilReady();
    QList<ink::LinePoint> points;
    storage.restart(points);
    for (int i = 0; i < 100; ++i) {
        storage.reserveFor(points, 1);
        points.append(numberedSample(i));
    }
    const ink::LinePoint *block = points.constData();
    storage.restart(points);
    EXPECT_TRUE(points.isEmpty());
    EXPECT_EQ(points.constData(), block) << "nothing shares it: the next stroke writes into the same block";

    for (int i = 0; i < 100; ++i) {
        storage.reserveFor(points, 1);
        points.append(numberedSample(i));
    }
    const QList<ink::LinePoint> finished = points;  // a finished stroke's samples, being stored
    storage.waitUntilReady();
    storage.restart(points);
    EXPECT_TRUE(points.isEmpty());
    EXPECT_NE(points.constData(), finished.constData());
    points.append(numberedSample(7));
    EXPECT_TRUE(samplesAreNumbered(finished, 100)) << "the finished stroke keeps its samples";
}

TEST(SampleStorage, StrokesWhoseSamplesAreSharedDoNotMakeTheBlocksGrow)
{
    SampleStorage storage;
    QList<ink::LinePoint> points;
    QList<QList<ink::LinePoint>> stored;
    for (int stroke = 0; stroke < 12; ++stroke) {
        storage.waitUntilReady();
        storage.restart(points);
        for (int i = 0; i < 1000; ++i) {
            storage.reserveFor(points, 1);
            points.append(numberedSample(i));
        }
        EXPECT_TRUE(samplesAreNumbered(points, 1000));
        EXPECT_LE(points.capacity(), 4 * 1024) << "stroke " << stroke;
        stored.append(points);  // each finished stroke's samples stay shared while being stored
        if (stored.size() > 2)
            stored.removeFirst();
    }
}
