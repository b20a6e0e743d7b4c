/*
 * Turns a stroke's touches into samples whose raw fields record the input and whose av fields can
 * be averaged over neighbouring samples. begin empties the list and lays the first sample; move
 * appends to it and adds nothing while it is empty. For a smoothing brush, move then averages
 * again the end of the list that the new samples affect. finalCount tells how many leading samples
 * later moves leave unchanged.
 */
#include "inkcanvas/StrokeSampler.h"

#include <algorithm>
#include <cmath>

namespace inkcanvas {

ink::LinePoint StrokeSampler::makeSample(const CanvasTouch &touch, const QPointF &at, const QPointF &direction,
                                         double speed) const
{
    ink::LinePoint p;
    // The averaged fields start equal to the raw ones, so outlineBounds also works for a brush
    // that never reaches smoothFrom.
    p.x = p.avx = at.x();
    p.y = p.avy = at.y();
    p.size = p.avsize = m_brush->defaultBrushSize;
    p.opacity = m_brush->sampleOpacity(touch.isStylus, touch.force);
    p.azimuth = p.avazimuth = direction;
    p.altitude = touch.altitude;
    p.force = touch.force;
    p.speed = speed;
    p.time = touch.timestamp;
    return p;
}

void StrokeSampler::begin(const CanvasTouch &touch)
{
    if (m_brush->name == values::BrushName::Connector)
        return;
    m_storage.restart(m_points);
    m_points.append(makeSample(touch, touch.location, touch.azimuthUnit, 1.0));
    m_prevTimeInterval = touch.timestamp;
}

int StrokeSampler::move(const QList<CanvasTouch> &touches, const std::optional<ink::MyLine> &ruler)
{
    if (m_points.isEmpty() || touches.isEmpty())
        return 0;
    const CanvasTouch &newest = touches.last();
    double speed = 1.0;
    if (!newest.isStylus) {
        const float d = float(std::hypot(newest.location.x() - newest.previousLocation.x(),
                                         newest.location.y() - newest.previousLocation.y()));
        const float dt = float(newest.timestamp - m_prevTimeInterval);
        // The square root of distance over time: 4 units in 0.01 give 20. Equal timestamps would
        // divide by zero, so they give 1. Every sample of this batch gets the same speed.
        speed = dt > 0 ? double(std::sqrt(d / dt)) : 1.0;
        m_prevTimeInterval = newest.timestamp;
    }
    const QList<CanvasTouch> taken = m_brush->bUseCollased ? touches : QList<CanvasTouch>{newest};
    const int before = int(m_points.size());
    m_storage.reserveFor(m_points, taken.size());
    for (const CanvasTouch &touch : taken) {
        QPointF q = touch.location;
        if (ruler) {
            // Moves the touch to the foot of its perpendicular on the ruler; without an
            // intersection it stays where it was.
            const ink::MyLine perpendicular = ink::MyLine::throughPoint(q, -ruler->B, ruler->A);
            if (const auto foot = perpendicular.intersection(*ruler))
                q = *foot;
        }
        const ink::LinePoint &last = m_points.last();
        // Measured from the last kept sample's raw position, after the ruler has moved the point:
        // at scale 2, steps under 0.25 are dropped.
        if (m_brush->bNeedSmooth && std::hypot(q.x() - last.x, q.y() - last.y) < 0.5 / m_scaleFactor)
            continue;
        QPointF direction = touch.azimuthUnit;
        if (!touch.isStylus) {
            const double dx = q.x() - touch.previousLocation.x(), dy = q.y() - touch.previousLocation.y();
            // The movement turned by a quarter and scaled to length 1: a move of (3, 4) gives
            // (0.8, -0.6).
            const double length = std::hypot(dx, dy);
            // A pointer that did not move keeps the direction of the sample before it.
            direction = length > 0 ? QPointF(dy / length, -dx / length) : last.azimuth;
        }
        m_points.append(makeSample(touch, q, direction, speed));
    }
    const int added = int(m_points.size()) - before;
    if (m_points.size() < 2 || added == 0)
        return added;
    // The last kSmooth older samples have windows that reach into the new ones, so averaging
    // restarts there.
    if (m_brush->bNeedSmooth)
        smoothFrom(std::max(0, before - kSmooth));
    return added;
}

void StrokeSampler::smoothFrom(int start)
{
    const int n = int(m_points.size());
    const int k = kSmooth;
    // Reads raw fields and writes only averaged ones, so repeating it over the same samples never
    // smooths them twice.
    for (int i = start; i < n; ++i) {
        ink::LinePoint &p = m_points[i];
        int lo = 0, hi = 0;
        if (i == 0) {
            lo = 0;
            hi = std::min(k, n - 1);
        } else if (i == n - 1) {
            lo = i - std::min(k, i);
            hi = i;
        } else {
            lo = std::max(0, i - k);
            hi = std::min(i + k, n - 1);
        }
        double size = 0, x = 0, y = 0;
        QPointF azimuth;
        for (int j = lo; j <= hi; ++j) {
            size += m_points[j].size;
            x += m_points[j].x;
            y += m_points[j].y;
            azimuth += m_points[j].azimuth;
        }
        const double count = hi - lo + 1;
        p.avsize = size / count;
        p.avazimuth = azimuth / count;
        // The first sample keeps its raw position, and the last keeps the one makeSample gave it,
        // so averaging does not pull the stroke's ends inwards.
        if (i == 0) {
            p.avx = p.x;
            p.avy = p.y;
        } else if (i < n - 1) {
            p.avx = x / count;
            p.avy = y / count;
        }
    }
}

void StrokeSampler::clear()
{
    // Not QList::clear, which gives a list whose samples are shared a fresh block of the same size.
    m_storage.restart(m_points);
}

int StrokeSampler::finalCount() const
{
    // A sample's window reaches kSmooth samples ahead: once they exist its values are final.
    return std::max(0, int(m_points.size()) - kSmooth);
}

QRectF StrokeSampler::outlineBounds() const
{
    if (m_points.isEmpty())
        return {};
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    for (const ink::LinePoint &p : m_points) {
        const double r = p.avsize / 2;
        left = std::min(left, p.avx - r);
        top = std::min(top, p.avy - r);
        right = std::max(right, p.avx + r);
        bottom = std::max(bottom, p.avy + r);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

}  // namespace inkcanvas
