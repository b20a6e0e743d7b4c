#include "LinePointSample.h"
#include "ink/LiveStrokeOutline.h"
#include "ink/StrokeOutline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

// A wavy stroke whose turns give both arcs and straight joins.
QList<ink::LinePoint> wave(int n)
{
    QList<ink::LinePoint> points;
    for (int i = 0; i < n; ++i)
        points.append(linePointSample(10 + i * 8, 50 + 20 * std::sin(i * 0.7)));
    return points;
}

void expectSamePath(const QPainterPath &a, const QPainterPath &b)
{
    ASSERT_EQ(a.elementCount(), b.elementCount());
    for (int i = 0; i < a.elementCount(); ++i) {
        EXPECT_NEAR(a.elementAt(i).x, b.elementAt(i).x, 1e-9) << i;
        EXPECT_NEAR(a.elementAt(i).y, b.elementAt(i).y, 1e-9) << i;
    }
}

}  // namespace

TEST(LiveStrokeOutline, NoSampleGivesAnEmptyPathAndOneSampleADot)
{
    EXPECT_TRUE(ink::strokeOutlinePath({}, 5, std::nullopt, {}, 0, true).outline.isEmpty());
    const auto dot = ink::strokeOutlinePath({linePointSample(20, 30, 8)}, 5, std::nullopt, {}, 0, true);
    EXPECT_NEAR(dot.outline.boundingRect().width(), 8, 1e-9);
    EXPECT_NEAR(dot.outline.boundingRect().center().x(), 20, 1e-9);
    expectSamePath(dot.outline, dot.partialPath);
}

TEST(LiveStrokeOutline, TwoSamplesGiveACapsuleAndNoCapture)
{
    const auto result = ink::strokeOutlinePath({linePointSample(0, 0), linePointSample(100, 0)}, 5, std::nullopt, {}, 0, true);
    const QRectF box = result.outline.boundingRect();
    EXPECT_NEAR(box.left(), -5, 1e-6);
    EXPECT_NEAR(box.right(), 105, 1e-6);
    EXPECT_NEAR(box.top(), -5, 1e-6);
    EXPECT_NEAR(box.bottom(), 5, 1e-6);
    EXPECT_TRUE(result.outline.contains(QPointF(50, 4)));
    EXPECT_FALSE(result.outline.contains(QPointF(50, 6)));
    // Fewer samples than tail count + 2: nothing captured.
    EXPECT_TRUE(result.partialPath.isEmpty());
    EXPECT_TRUE(result.returnRecords.isEmpty());
}

TEST(LiveStrokeOutline, SmallTurnsJoinStraightAndSharpTurnsGetAnArc)
{
    // A turn of about 0.1 rad: the outer first side gets two straight points (the inner side a crossing).
    const auto gentle = ink::strokeOutlinePath({linePointSample(0, 0), linePointSample(50, 0), linePointSample(100, -5)}, 1, std::nullopt, {}, 0, true);
    // A right angle: an arc record on the outer side or a crossing on the inner one.
    const auto sharp = ink::strokeOutlinePath({linePointSample(0, 0), linePointSample(50, 0), linePointSample(50, 50)}, 1, std::nullopt, {}, 0, true);
    ASSERT_EQ(gentle.returnRecords.size(), 2);
    EXPECT_FALSE(gentle.returnRecords[0].isArc());
    bool anyArc = false;
    for (const auto &record : sharp.returnRecords)
        anyArc = anyArc || record.isArc();
    const bool crossingOnFirstSide = sharp.returnRecords.size() == 1 && !sharp.returnRecords[0].isArc();
    EXPECT_TRUE(anyArc || crossingOnFirstSide);
}

TEST(LiveStrokeOutline, ResumingAfterTheCaptureGivesTheFreshOutline)
{
    const QList<ink::LinePoint> points = wave(12);
    const auto fresh = ink::strokeOutlinePath(points, 5, std::nullopt, {}, 0, true);
    // Captured after joint 6 (12 − 5 = 6 + 1).
    ASSERT_FALSE(fresh.partialPath.isEmpty());
    const auto resumed = ink::strokeOutlinePath(points, 5, fresh.partialPath, fresh.returnRecords, 7, false);
    expectSamePath(resumed.outline, fresh.outline);
    // Resuming at the captured joint itself, as the canvas does, adds that joint's steps once more.
    const auto again = ink::strokeOutlinePath(points, 5, fresh.partialPath, fresh.returnRecords, 6, false);
    EXPECT_GT(again.outline.elementCount(), fresh.outline.elementCount());
    EXPECT_TRUE(again.outline.boundingRect().contains(fresh.outline.boundingRect().adjusted(0.01, 0.01, -0.01, -0.01)));
}

namespace {

int curveCount(const QPainterPath &path)
{
    int count = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        count += path.elementAt(i).type == QPainterPath::CurveToElement ? 1 : 0;
    return count;
}

// Whether the live outline rounds the join of a three-sample stroke (with an arc on either side).
bool liveJoinIsRound(const QList<ink::LinePoint> &points)
{
    // Captured after the one joint: the way out so far (its start cap is two quarter turns) and the
    // records of the way back.
    const auto result = ink::strokeOutlinePath(points, 1, std::nullopt, {}, 0, true);
    const bool backArc = std::any_of(result.returnRecords.begin(), result.returnRecords.end(),
                                     [](const ink::OutlineReturnRecord &r) { return r.isArc(); });
    return backArc || curveCount(result.partialPath) > 2;
}

// Whether stored ink rounds it: an arc besides the two caps' arcs.
bool storedJoinIsRound(const QList<ink::LinePoint> &points)
{
    int arcs = 0;
    for (float value : ink::outlineListFromPoints(points))
        arcs += value < ink::kArcMarkerBound ? 1 : 0;
    return arcs > 2;
}

}  // namespace

TEST(LiveStrokeOutline, RoundsTurnsOverAFifthOfARadianWhereStoredInkRoundsOnlyNearReversals)
{
    // The two outlines join on purpose by different rules: live ink rounds turns over 0.2 radians,
    // having no curve runs to smooth them; stored ink rounds only turns over 2.6 radians.
    struct Row {
        const char *why;
        double turn;  // radians, either way
        bool live;
        bool stored;
    };
    const Row rows[] = {
        {"a slight turn", 0.1, false, false},
        {"a clear bend", 0.8, true, false},
        {"a right angle", std::numbers::pi / 2, true, false},
        {"a near-reversal", 2.9, true, true},
    };
    for (const Row &row : rows) {
        for (const double side : {1.0, -1.0}) {
            SCOPED_TRACE(std::string(row.why) + (side > 0 ? " clockwise" : " counter-clockwise"));
            const double angle = side * row.turn;
            const QList<ink::LinePoint> points{linePointSample(0, 0), linePointSample(60, 0),
                                               linePointSample(60 + 60 * std::cos(angle), 60 * std::sin(angle))};
            EXPECT_EQ(liveJoinIsRound(points), row.live);
            EXPECT_EQ(storedJoinIsRound(points), row.stored);
        }
    }
}
