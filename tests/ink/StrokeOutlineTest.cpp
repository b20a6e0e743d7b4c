#include "ink/StoredInk.h"
#include "ink/StrokeOutline.h"

#include <gtest/gtest.h>

#include <cmath>

using ink::LinePoint;

namespace {

LinePoint sample(double x, double y, double size)
{
    LinePoint point;
    point.x = point.avx = x;
    point.y = point.avy = y;
    point.size = point.avsize = size;
    return point;
}

int arcCount(const QList<float> &list)
{
    int count = 0;
    for (float value : list)
        count += value < ink::kArcMarkerBound ? 1 : 0;
    return count;
}

}  // namespace

TEST(StrokeOutlineTest, OneSampleIsADotThatReadsBackAsItsCircle)
{
    const QList<float> list = ink::outlineListFromPoints({sample(10, 20, 6)});
    EXPECT_EQ(list, (QList<float>{7, 20, 13, 20}));
    const auto path = ink::bezierPathFromOutlineList(list);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->boundingRect(), QRectF(7, 17, 6, 6));
}

TEST(StrokeOutlineTest, TwoSamplesMakeACapsuleOfEighteenValues)
{
    const QList<float> list = ink::outlineListFromPoints({sample(0, 0, 4), sample(10, 0, 4)});
    // Start cap from the first side (below in y-down) round the back to the second side, end cap
    // round the front, and the start point again.
    const float pi = float(M_PI);
    const QList<float> expected{0, 2, -9999, 0, 0, 2, pi / 2, 3 * pi / 2,
                                10, -2, -9999, 10, 0, 2, 3 * pi / 2, pi / 2, 0, 2};
    ASSERT_EQ(list.size(), 18);
    for (int i = 0; i < 18; ++i)
        EXPECT_NEAR(list[i], expected[i], 1e-6) << "value " << i;
    const auto path = ink::bezierPathFromOutlineList(list);
    ASSERT_TRUE(path);
    const QRectF bounds = path->boundingRect();
    EXPECT_NEAR(bounds.left(), -2, 1e-6);
    EXPECT_NEAR(bounds.right(), 12, 1e-6);
    EXPECT_NEAR(bounds.top(), -2, 1e-6);
    EXPECT_NEAR(bounds.bottom(), 2, 1e-6);
}

TEST(StrokeOutlineTest, JointsGetArcsOnlyAtNearReversals)
{
    const QList<float> reversal
        = ink::outlineListFromPoints({sample(0, 0, 4), sample(10, 0, 4), sample(0, 0.01, 4)});
    EXPECT_EQ(arcCount(reversal), 4) << "both caps and an arc on both sides";
    const QList<float> bend = ink::outlineListFromPoints({sample(0, 0, 4), sample(10, 0, 4), sample(20, 5, 4)});
    EXPECT_EQ(arcCount(bend), 2) << "only the caps";
    EXPECT_EQ(bend.size(), 18 + 2 + 2) << "a bisector on the outer side, a crossing on the inner";
}

TEST(StrokeOutlineTest, EdgeCasesOfListsAndSamples)
{
    EXPECT_TRUE(ink::outlineListFromPoints({}).isEmpty());
    EXPECT_FALSE(ink::bezierPathFromOutlineList(QList<float>{}));
    EXPECT_FALSE(ink::bezierPathFromOutlineList(QList<float>{1}));
    const auto segment = ink::bezierPathFromOutlineList(QList<float>{0, 0, 5, 5, 99, 99});
    ASSERT_TRUE(segment);
    EXPECT_EQ(segment->elementCount(), 2);
    EXPECT_EQ(ink::outlineListFromPoints({sample(3, 3, 2), sample(3, 3, 2)}).size(), 18)
        << "two samples at one place use the direction (1, 0)";
    // A marker of any value below −9998 starts an arc; a record cut short is ignored, not read past.
    const auto odd = ink::bezierPathFromOutlineList(QList<float>{0, 0, 4, 0, -9998.5f, 2, 0, 2, 0});
    ASSERT_TRUE(odd);
    EXPECT_LE(odd->boundingRect().right(), 4.0001);
}

TEST(StrokeOutlineTest, StoredValuesAreSinglePrecision)
{
    const QList<float> list
        = ink::outlineListFromPoints({sample(0.1, 0.2, 3.3), sample(10.7, 3.1, 3.3), sample(20.3, 1.9, 3.3)});
    const QByteArray bytes = ink::drawPathsFromOutline(list);
    EXPECT_EQ(bytes.size(), list.size() * 4);
    float first = 0;
    memcpy(&first, bytes.constData(), 4);
    EXPECT_EQ(first, list[0]);
}

TEST(StrokeOutlineTest, DrawPointsRoundTripKeepsEightValuesPerSample)
{
    LinePoint point = sample(1.5, 2.5, 3);
    point.force = 2;
    point.speed = 4;
    point.azimuth = QPointF(0.5, -0.5);
    point.altitude = 1.2f;
    const QByteArray bytes = ink::drawPointsFromSamples({point, point});
    EXPECT_EQ(bytes.size(), 64);
    const auto back = ink::samplesFromDrawPoints(bytes + QByteArray(5, '\0'));
    ASSERT_EQ(back.size(), 2) << "an incomplete tail is ignored";
    EXPECT_EQ(back[0].avx, 1.5);
    EXPECT_EQ(back[0].avsize, 3);
    EXPECT_EQ(back[0].force, 2);
    EXPECT_EQ(back[0].avazimuth, QPointF(0.5, -0.5));
    EXPECT_EQ(back[0].opacity, 1);
}
