#include "ink/LiveStrokeOutline.h"

#include "ink/MyLine.h"
#include "ink/OutlineArc_p.h"

#include <cmath>

namespace ink {

namespace {

constexpr double kLiveTwoPi = 6.283185307179586;
// Turns wider than this (radians) get an arc in the live outline, which has no curve runs to round its
// joins otherwise. The turn is the plain difference of the two angles, as the stroke has always been
// drawn live: a small turn across angle 0 counts as a large one and gets an arc of less than the
// threshold where two straight points would be, which looks the same. Stored ink measures the turn
// across angle 0 (StrokeOutline.cpp), the right measure; the live rule is kept as drawn.
constexpr double kLiveArcThreshold = 0.2;

double liveAngle(const QPointF &point, const QPointF &centre)
{
    double angle = std::atan2(point.y() - centre.y(), point.x() - centre.x());
    if (angle < 0)
        angle += kLiveTwoPi;
    return angle;
}

// A straight line to the arc's start, then the arc from `start` through increasing angles to `end`.
void addLiveArc(QPainterPath &path, const QPointF &centre, double radius, double start, double end)
{
    detail::appendArc(path, centre, radius, start, detail::sweepBetween(start, end));
}


SideDirection segmentDirection(const QList<LinePoint> &p, qsizetype i)
{
    return SideDirection::of(p[i + 1].avx - p[i].avx, p[i + 1].avy - p[i].avy);
}

}  // namespace

StrokeOutlineResult strokeOutlinePath(QList<LinePoint> p, int tailCount, const std::optional<QPainterPath> &partialPath,
                                      const QList<OutlineReturnRecord> &returnRecords, int resumeIndex, bool restart)
{
    StrokeOutlineResult result;
    const qsizetype n = p.size();
    if (n == 0)
        return result;
    QPainterPath forward;
    QList<OutlineReturnRecord> records;
    qsizetype firstJoint = 1;
    bool drawStartCap = true;
    if (!restart && resumeIndex >= 0 && partialPath) {
        forward = *partialPath;
        records = returnRecords;
        if (resumeIndex > 0) {
            firstJoint = resumeIndex;
            drawStartCap = false;
        }
    }
    if (n == 1) {
        QPainterPath circle;
        const double r = p[0].avsize / 2;
        circle.addEllipse(QPointF(p[0].avx, p[0].avy), r, r);
        result.outline = circle;
        result.partialPath = circle;
        return result;
    }
    if (drawStartCap) {
        const QPointF c(p[0].avx, p[0].avy);
        segmentDirection(p, 0).sidePoints(p[0].avx, p[0].avy, p[0].avsize, p[0].pt1, p[0].pt2);
        if (forward.elementCount() == 0)
            forward.moveTo(p[0].pt1);
        else
            forward.lineTo(p[0].pt1);
        addLiveArc(forward, c, p[0].avsize / 2, liveAngle(p[0].pt1, c), liveAngle(p[0].pt2, c));
    }
    bool captured = false;
    for (qsizetype b = firstJoint; b <= n - 2; ++b) {
        const SideDirection before = segmentDirection(p, b - 1);
        const SideDirection after = segmentDirection(p, b);
        QPointF S1, S2, L1, R1, L2, R2, E1, E2;
        before.sidePoints(p[b - 1].avx, p[b - 1].avy, p[b - 1].avsize, S1, S2);
        before.sidePoints(p[b].avx, p[b].avy, p[b].avsize, L1, R1);
        after.sidePoints(p[b].avx, p[b].avy, p[b].avsize, L2, R2);
        after.sidePoints(p[b + 1].avx, p[b + 1].avy, p[b + 1].avsize, E1, E2);
        const QPointF c(p[b].avx, p[b].avy);
        const double r = p[b].avsize / 2;
        // Second side, drawn now.
        if (const auto crossing = MyLine::withPoints(S2, R1).segmentIntersection(MyLine::withPoints(R2, E2))) {
            forward.lineTo(*crossing);
        } else {
            const double a1 = liveAngle(R1, c), a2 = liveAngle(R2, c);
            if (std::abs(a2 - a1) > kLiveArcThreshold) {
                addLiveArc(forward, c, r, a1, a2);
            } else {
                forward.lineTo(R1);
                forward.lineTo(R2);
            }
        }
        // First side, recorded for the way back.
        if (const auto crossing = MyLine::withPoints(S1, L1).segmentIntersection(MyLine::withPoints(L2, E1))) {
            records.append({*crossing, {}, {}, {}});
        } else {
            const double a1 = liveAngle(L1, c), a2 = liveAngle(L2, c);
            if (std::abs(a1 - a2) > kLiveArcThreshold) {
                records.append({c, r, a2, a1});
            } else {
                records.append({L1, {}, {}, {}});
                records.append({L2, {}, {}, {}});
            }
        }
        if (n - tailCount == b + 1) {
            result.partialPath = forward;
            result.returnRecords = records;
            captured = true;
        }
    }
    // End cap.
    LinePoint &last = p[n - 1];
    segmentDirection(p, n - 2).sidePoints(last.avx, last.avy, last.avsize, last.pt1, last.pt2);
    QPainterPath outline = forward;
    const QPointF end(last.avx, last.avy);
    outline.lineTo(last.pt2);
    addLiveArc(outline, end, last.avsize / 2, liveAngle(last.pt2, end), liveAngle(last.pt1, end));
    // Way back, from the last record to the first.
    for (auto record = records.crbegin(); record != records.crend(); ++record) {
        if (record->isArc())
            addLiveArc(outline, record->point, *record->radius, *record->startAngle, *record->endAngle);
        else
            outline.lineTo(record->point);
    }
    outline.closeSubpath();
    outline.setFillRule(Qt::WindingFill);
    result.outline = outline;
    if (!captured) {
        result.partialPath = QPainterPath();
        result.returnRecords.clear();
    }
    return result;
}

}  // namespace ink
