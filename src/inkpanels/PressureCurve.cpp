/*
 * Turns a few control points in the unit square into a dense, clamped curve, maps them to and from
 * view coordinates for dragging, and stores them as text presets. PressureCurveState keeps points
 * and samples in step by recomputing after each change made through its setters. Geometry and
 * presets never touch that state: a caller passes a dragged point or a loaded list on to it.
 */
#include "inkpanels/PressureCurve.h"

#include "platform/foundation/UserDefaults.h"
#include "values/PointListStrings.h"

#include <QSizeF>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace inkpanels {

namespace {

double clampUnit(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

QPointF clampedPoint(const QPointF &point)
{
    return {clampUnit(point.x()), clampUnit(point.y())};
}

double distanceBetween(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

}  // namespace

QList<QPointF> pressureCurveSamplesFor(const QList<QPointF> &controlPoints)
{
    QList<QPointF> samples;
    if (controlPoints.isEmpty())
        return samples;
    samples << controlPoints.first();
    const int k = static_cast<int>(controlPoints.size()) - 1;
    for (int i = 0; i < k; ++i) {
        // The spline needs a neighbour on both sides of the segment q1 to q2. At the ends the
        // index is clamped, which repeats the end point.
        const QPointF q0 = controlPoints[std::max(i - 1, 0)];
        const QPointF q1 = controlPoints[i];
        const QPointF q2 = controlPoints[i + 1];
        const QPointF q3 = controlPoints[std::min(i + 2, k)];
        const double d = 10 * (distanceBetween(q1, q0) + distanceBetween(q2, q1) + distanceBetween(q3, q2));
        // Integer division rounds down to an even number, and the added 2 keeps steps above zero
        // for coinciding points. For the default points, each segment has d = 14.14, giving 16
        // steps, so the curve has 1 + 2 * 16 = 33 samples.
        const int steps = 2 * (static_cast<int>(std::floor(d)) / 2) + 2;
        for (int j = 1; j < steps; ++j) {
            const double t = static_cast<double>(j) / steps;
            const double t2 = t * t;
            const double t3 = t2 * t;
            // The polynomial gives q1 at t = 0 and q2 at t = 1, so the loop covers the points
            // strictly between them. It can overshoot the control points, hence the clamp on each
            // sample.
            const QPointF point = 0.5 * (2 * q1 + (q2 - q0) * t + (2 * q0 - 5 * q1 + 4 * q2 - q3) * t2 +
                                         (-q0 + 3 * q1 - 3 * q2 + q3) * t3);
            samples << clampedPoint(point);
        }
        samples << clampedPoint(q2);
    }
    return samples;
}

PressureCurveState &PressureCurveState::shared()
{
    static PressureCurveState state;
    return state;
}

PressureCurveState::PressureCurveState()
{
    // Going through reset fills the samples too, so the first reader of the shared state never
    // finds them empty.
    reset();
}

QList<QPointF> PressureCurveState::defaultControlPoints()
{
    return {QPointF(0, 0), QPointF(0.5, 0.5), QPointF(1, 1)};
}

void PressureCurveState::computePressureCurveSamples()
{
    m_samples = pressureCurveSamplesFor(m_controlPoints);
}

void PressureCurveState::setControlPoints(const QList<QPointF> &points)
{
    m_controlPoints = points;
    computePressureCurveSamples();
}

void PressureCurveState::replaceControlPoint(int index, const QPointF &point)
{
    if (index < 0 || index >= m_controlPoints.size())
        return;
    m_controlPoints[index] = point;
    computePressureCurveSamples();
}

void PressureCurveState::reset()
{
    setControlPoints(defaultControlPoints());
}

QRectF PressureCurveGeometry::plottingRect(const QSizeF &size)
{
    // A view narrower or lower than 16 gives a negative width or height, which draggedPoint checks
    // for.
    return {kInset, kInset, size.width() - 2 * kInset, size.height() - 2 * kInset};
}

QPointF PressureCurveGeometry::toView(const QRectF &rt, const QPointF &unit)
{
    return {rt.x() + unit.x() * rt.width(), rt.y() + (1 - unit.y()) * rt.height()};
}

int PressureCurveGeometry::grabbedIndex(const QRectF &rt, const QList<QPointF> &controlPoints,
                                        const QPointF &position)
{
    int grabbed = -1;
    for (int i = 0; i < controlPoints.size(); ++i) {
        // The search goes on after a hit, so where handles overlap the one with the highest index
        // wins.
        if (distanceBetween(toView(rt, controlPoints[i]), position) <= kGrabRadius)
            grabbed = i;
    }
    return grabbed;
}

QPointF PressureCurveGeometry::draggedPoint(const QRectF &rt, int index, int count, const QPointF &position)
{
    // Guards the divisions below against a zero or negative size.
    if (rt.width() <= 0 || rt.height() <= 0)
        return {};
    double x = 0;
    // The first and last points keep their x, so the curve always spans the full input range. A
    // lone point counts as the first.
    if (index <= 0)
        x = 0;
    else if (index >= count - 1)
        x = 1;
    else
        x = std::clamp(clampUnit((position.x() - rt.x()) / rt.width()), 0.1, 0.9);
    // View y grows downwards, so it is flipped, the inverse of toView. In a 116 by 116 view the
    // plot is 100 wide from 8, and dragging an inner point to (33, 33) gives (0.25, 0.75).
    const double y = clampUnit(1 - (position.y() - rt.y()) / rt.height());
    return {x, y};
}

QString PressureCurvePresets::presetText(const QList<QPointF> &controlPoints)
{
    return values::pointListsString({controlPoints});
}

bool PressureCurvePresets::hasPreset(const QString &key) const
{
    return m_defaults.contains(key);
}

void PressureCurvePresets::save(const QString &key, const QList<QPointF> &controlPoints)
{
    m_defaults.setString(key, presetText(controlPoints));
}

std::optional<QList<QPointF>> PressureCurvePresets::load(const QString &key) const
{
    const auto text = m_defaults.string(key);
    if (!text)
        return std::nullopt;
    const auto lists = values::pointListsFromString(*text);
    // Rejecting an empty first list means a returned preset has at least one point.
    if (lists.isEmpty() || lists.first().isEmpty())
        return std::nullopt;
    return lists.first();
}

}  // namespace inkpanels
