/*
 * Checks that the centre line of a stroke can be recovered from its stored samples and outline.
 * The tests make up samples from height and width functions, encode them as points and as outline
 * data, and hand both to ink::centreLineOfStoredInk. The result is a list of pieces, each a path
 * with one width, or nothing when points and outline do not belong together. Coordinates and
 * widths are compared after rounding to float.
 */
#include "LinePointSample.h"
#include "ink/CentreLine.h"
#include "ink/StoredInk.h"
#include "ink/StrokeOutline.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using ink::LinePoint;

namespace {

// `count` samples along x from 10 to 210, at heights and widths given by their position t in [0, 1].
QList<LinePoint> samplesAlong(int count, const std::function<double(double)> &height,
                              const std::function<double(double)> &width)
{
    // `count` must be at least 2, since the step divides by count - 1. The last t is then exactly
    // 1 and the last x exactly 210.
    QList<LinePoint> samples;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / (count - 1);
        samples.append(linePointSample(10 + 200 * t, height(t), width(t)));
    }
    return samples;
}

std::optional<std::vector<ink::CentreLinePiece>> centreLineOf(const QList<LinePoint> &samples)
{
    return ink::centreLineOfStoredInk(ink::drawPointsFromSamples(samples), ink::outlineDataFromPoints(samples));
}

int elementsOfType(const QPainterPath &path, QPainterPath::ElementType type)
{
    // Qt stores a curve as one CurveToElement and two data elements, so counting the first kind
    // counts each curve once.
    int count = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        count += path.elementAt(i).type == type ? 1 : 0;
    return count;
}

}  // namespace

TEST(CentreLineTest, StrokesOfOneWidthAreOnePieceThroughTheirSamplesStraightWhereTheCurveIs)
{
    struct Case {
        const char *name;
        std::function<double(double)> height;
        bool curves;  // some segment bends too far from its chord to be written straight
    };
    const Case cases[] = {
        {"a straight line", [](double) { return 50.0; }, false},
        {"a gentle slope", [](double t) { return 50 + 20 * t * t; }, false},
        {"a tight wave", [](double t) { return 50 + 14 * std::sin(t * 40); }, true},
    };
    for (const Case &c : cases) {
        const QList<LinePoint> samples = samplesAlong(50, c.height, [](double) { return 1.41; });
        const auto pieces = centreLineOf(samples);
        ASSERT_TRUE(pieces) << c.name;
        ASSERT_EQ(pieces->size(), 1u) << c.name;
        const ink::CentreLinePiece &piece = pieces->front();
        // 1.41 has no exact binary form, and as a float it differs from the double, so the
        // expected value is rounded the same way.
        EXPECT_DOUBLE_EQ(piece.width, float(1.41)) << c.name;
        EXPECT_EQ(piece.path.elementAt(0).type, QPainterPath::MoveToElement);
        EXPECT_EQ(QPointF(piece.path.elementAt(0)), QPointF(float(10), float(c.height(0)))) << c.name;
        EXPECT_EQ(piece.path.currentPosition(), QPointF(float(210), float(c.height(1)))) << c.name;
        const int curves = elementsOfType(piece.path, QPainterPath::CurveToElement);
        // 50 samples have 49 gaps, and each must be written once, either as a line or as a curve.
        EXPECT_EQ(curves + elementsOfType(piece.path, QPainterPath::LineToElement), 49) << c.name;
        EXPECT_EQ(curves > 0, c.curves) << c.name;
    }
}

TEST(CentreLineTest, AStrokeOfChangingWidthIsPiecesOfAboutOneWidthThatMeetEndToEnd)
{
    // The width grows evenly from 1 to 4 along the stroke, so every later piece must be wider.
    const QList<LinePoint> samples =
        samplesAlong(40, [](double t) { return 50 + 5 * std::sin(t * 6); }, [](double t) { return 1 + 3 * t; });
    const auto pieces = centreLineOf(samples);
    ASSERT_TRUE(pieces);
    ASSERT_GT(pieces->size(), 5u);
    for (size_t i = 1; i < pieces->size(); ++i) {
        const ink::CentreLinePiece &before = (*pieces)[i - 1], &after = (*pieces)[i];
        // Neighbours less than 4% apart should have been one piece. The next check wants the
        // shared point to be exactly equal, as any difference would show as a gap or a step in the
        // drawn line.
        EXPECT_GT(after.width, before.width * 1.04);
        EXPECT_EQ(QPointF(after.path.elementAt(0)), before.path.currentPosition()) << "piece " << i;
    }
    EXPECT_NEAR(pieces->front().width, 1, 0.1);
    EXPECT_NEAR(pieces->back().width, 4, 0.2);
}

TEST(CentreLineTest, SamplesThatDoNotGiveBackTheStoredOutlineGiveNothing)
{
    const QList<LinePoint> samples = samplesAlong(20, [](double t) { return 50 + 10 * t; }, [](double) { return 3.0; });
    QList<LinePoint> moved = samples;
    // One sample's averaged height is enough: the outline made from `moved` no longer matches the
    // one that `samples` leads to.
    moved[7].avy += 2;
    const QByteArray points = ink::drawPointsFromSamples(samples);
    EXPECT_FALSE(ink::centreLineOfStoredInk(points, ink::outlineDataFromPoints(moved))) << "another stroke's outline";
    EXPECT_FALSE(ink::centreLineOfStoredInk(points, ink::outlineDataFromPoints(samples).left(40))) << "cut short";
    EXPECT_FALSE(ink::centreLineOfStoredInk(QByteArray(), ink::outlineDataFromPoints(samples))) << "no samples";
    const QList<LinePoint> dot{linePointSample(5, 5, 4)};
    EXPECT_FALSE(centreLineOf(dot)) << "a dot stays its filled circle";
    // The undamaged pair does give a centre line, so the refusals of these same points above are
    // due to the changed outline.
    EXPECT_TRUE(ink::centreLineOfStoredInk(points, ink::outlineDataFromPoints(samples)));
}
