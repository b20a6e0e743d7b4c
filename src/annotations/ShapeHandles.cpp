/*
 * Places a shape's drag handles and applies their drags to its points or control values. A
 * handle's position in the list from handlePoints is the index moveControlPoint expects, so the
 * two switches must change together. For the box shapes, positions are fractions of the frame,
 * from 0 to 1 with y downwards. Bubbles and callouts go one step further: each accepted drag
 * rebuilds their points through bubbleOutline, which also writes back two control values that
 * later handle positions and drags read.
 */
#include "annotations/MyCustomShape.h"

#include "ink/MyLine.h"
#include "values/RecordAngles.h"

#include <QSet>

#include <cmath>

namespace annotations {

namespace {

double handleRadians(double degrees)
{
    return values::recordRadians(degrees);
}

// An index past the end reads as 0, a square corner. The trip through float gives the same
// rounding as the values moveControlPoint stores.
double cornerRadius(const QList<ControlValue> &values, int index)
{
    return double(float(controlNumber(values.value(index, 0.0))));
}

// Each side count has its own place on a circle of radius 0.4 around the centre, 20 degrees apart:
// 3 sides sit at 90 degrees, 6 at 30. moveControlPoint inverts this, so the step and the offset
// belong to both.
QPointF sideCountHandle(int sides)
{
    const int n = std::clamp(sides, 3, 20);
    const double a = handleRadians(150 - 20.0 * n);
    return QPointF(0.5 + 0.4 * std::cos(a), 0.5 + 0.4 * std::sin(a));
}

// The radius fraction of a corner knob dragged to x (mirrored handles read from the right).
double radiusFromDrag(double x, bool mirrored)
{
    double v = mirrored ? 1 - x : x;
    // A knob dragged past the middle folds back: 0.7 gives 0.3. No radius exceeds half the side,
    // so two equal corners cannot overlap.
    if (v > 0.5)
        v = 1 - v;
    return std::clamp(v, 0.0, 0.5);
}

}  // namespace

QList<QPointF> MyCustomShape::handlePoints() const
{
    const auto c = [&](int i) { return cornerRadius(controlVals, i); };
    switch (shapeType) {
    case ShapeType::kLine:
    case ShapeType::kLineArrow:
        return {points.value(0), points.value(1)};
    case ShapeType::kLineCurve:
    case ShapeType::kPen:
        return points;
    case ShapeType::kRoundRect:
        // Corners run clockwise from the top left, so 1 and 2 are the right-hand ones, measured
        // from the right edge.
        return {QPointF(c(0), 0), QPointF(1 - c(1), 0), QPointF(1 - c(2), 1), QPointF(c(3), 1)};
    case ShapeType::kArrow:
    case ShapeType::kDoubleArrow:
        return {points.value(0)};
    case ShapeType::kBubble:
    case ShapeType::kCallout:
        // Entry 0 stands for the tip but lies far off the box; it keeps the corners at 1 to 4 and
        // the tail's width handle at 5, as moveControlPoint numbers them. The width handle's place
        // is the one bubbleOutline last left in value 6.
        return {QPointF(-10000, -10000), QPointF(c(1), 0), QPointF(1 - c(2), 0), QPointF(1 - c(3), 1),
                QPointF(c(4), 1), controlPoint(controlVals.value(6, QPointF()))};
    case ShapeType::kPolygon:
        return {sideCountHandle(int(controlNumber(controlVals.value(0, 0))))};
    case ShapeType::kStar: {
        const int n = std::clamp(int(controlNumber(controlVals.value(0, 0))), 3, 20);
        const double r = controlNumber(controlVals.value(1, 0.0));
        const double b = handleRadians(90 - 180.0 / n);
        // The inner radius is a share of 0.5, so r = 0.5 puts the knob 0.25 from the centre, and
        // the drag doubles that distance to get 0.5 back.
        return {sideCountHandle(n), QPointF(0.5 + 0.5 * r * std::cos(b), 0.5 + 0.5 * r * std::sin(b))};
    }
    default:
        return {};
    }
}

// Returns the caption to show for the drag, empty where there is none. With `single` a corner drag
// changes that corner alone; otherwise all four take its radius.
QString MyCustomShape::moveControlPoint(int index, bool single, const QPointF &position)
{
    const double x = position.x(), y = position.y();
    auto radiusCaption = [&](double v) {
        return QStringLiteral("Radius: %1px").arg(int(v * frame.width()));
    };
    switch (shapeType) {
    case ShapeType::kLine:
    case ShapeType::kLineArrow:
    case ShapeType::kLineCurve:
    case ShapeType::kPen:
        if (index >= 0 && index < points.size())
            points[index] = position;
        return {};
    case ShapeType::kRoundRect: {
        const double v = double(float(radiusFromDrag(x, index == 1 || index == 2)));
        while (controlVals.size() < 4)
            controlVals.append(0.0);
        if (single && index >= 0 && index < 4)
            controlVals[index] = v;
        else
            for (int i = 0; i < 4; ++i)
                controlVals[i] = v;
        return radiusCaption(v);
    }
    case ShapeType::kArrow:
        points = {QPointF(std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 0.5))};
        return {};
    case ShapeType::kDoubleArrow:
        points = {QPointF(std::clamp(x, 0.0, 0.5), std::clamp(y, 0.0, 0.5))};
        return {};
    case ShapeType::kBubble:
    case ShapeType::kCallout: {
        // Values 0, 6 and 7 are points and 1 to 5 numbers; the padding gives each slot its kind,
        // and the indexed writes below need all eight to exist.
        while (controlVals.size() < 8)
            controlVals.append(controlVals.size() == 0 || controlVals.size() >= 6 ? ControlValue(QPointF())
                                                                                  : ControlValue(0.0));
        QString caption;
        if (index == 0) {
            if (x > 0 && x < 1 && y > 0 && y < 1)
                return {};  // the tip must lie outside the box
            controlVals[0] = position;
        } else if (index >= 1 && index <= 4) {
            const double v = double(float(radiusFromDrag(x, index == 2 || index == 3)));
            if (single)
                controlVals[index] = v;
            else
                for (int i = 1; i <= 4; ++i)
                    controlVals[i] = v;
            caption = radiusCaption(v);
        } else if (index == 5) {
            // Value 7 is where the tail met the outline when it was last built. The width is the
            // distance from there: a base at (0.5, 1) and a drag to (0.6, 1) give 0.1.
            const QPointF base = controlPoint(controlVals[7]);
            controlVals[5] = double(float(std::hypot(x - base.x(), y - base.y())));
        }
        points = bubbleOutline(controlVals);
        return caption;
    }
    case ShapeType::kPolygon:
    case ShapeType::kStar:
        if (shapeType == ShapeType::kPolygon || index == 0) {
            // With x passed first, the angle is measured from straight down towards the right,
            // which undoes sideCountHandle: the handle for 6 sides gives 60, h becomes 70, and 70
            // / 20 + 3 is 6 again. The 10 added centres each 20-degree step on its handle.
            double d = std::atan2(x - 0.5, y - 0.5) * 180 / values::kRecordPi;
            if (d < 0)
                d += 360;
            if (d > 360)
                d -= 360;
            const int h = int(d) + 10;
            // The upper case holds the count at 20: 355 degrees would otherwise give 365 / 20 + 3
            // = 21.
            const int n = h >= 340 ? 20 : h < -19 ? 3 : h / 20 + 3;
            if (controlVals.isEmpty())
                controlVals.append(n);
            else
                controlVals[0] = n;
            return QStringLiteral("Sides: %1").arg(n);
        } else {
            const double r = std::clamp(2 * std::hypot(x - 0.5, y - 0.5), 0.0, 1.0);
            while (controlVals.size() < 2)
                controlVals.append(0.0);
            controlVals[1] = double(float(r));
            return QStringLiteral("Radius: %1%%").arg(int(r * 100));
        }
    default:
        return {};
    }
}

// Walks the rounded box clockwise from the left end of the top left corner as closely spaced
// points, then swaps those around the tail's base for the tip. Changes `cv`: 7 becomes the base
// and 6 the width handle's place.
QList<QPointF> bubbleOutline(QList<ControlValue> &cv)
{
    while (cv.size() < 8)
        cv.append(cv.size() >= 6 ? ControlValue(QPointF()) : ControlValue(0.0));
    const double r0 = cornerRadius(cv, 1), r1 = cornerRadius(cv, 2), r2 = cornerRadius(cv, 3),
                 r3 = cornerRadius(cv, 4);
    const QPointF tip = controlPoint(cv[0]);
    const double width = controlNumber(cv[5]);
    QList<QPointF> L;
    auto arc = [&](double cx, double cy, double r, int from) {
        if (r <= 0.001)
            return;
        // Stops 2 degrees short of the quarter turn, because the edge that follows starts with
        // that point. A corner too small for an arc gets its point from the edge in the same way.
        for (int a = from; a <= from + 88; a += 2)
            L.append(QPointF(cx + r * std::cos(handleRadians(a)), cy + r * std::sin(handleRadians(a))));
    };
    arc(r0, r0, r0, 180);
    if (1 - r1 > r0)
        for (double s = r0; s < 1 - r1 || s == r0; s += 0.02)
            L.append(QPointF(s, 0));
    arc(1 - r1, r1, r1, 270);
    if (r1 < 1 - r2)
        for (double t = r1; t < 1 - r2; t += 0.02)
            L.append(QPointF(1, t));
    arc(1 - r2, 1 - r2, r2, 0);
    if (1 - r2 > r3)
        for (double s = 1 - r2; s > r3; s -= 0.02)
            L.append(QPointF(s, 1));
    arc(r3, 1 - r3, r3, 90);
    if (r0 < 1 - r3)
        for (double t = 1 - r3; t > r0; t -= 0.02)
            L.append(QPointF(0, t));
    if (L.isEmpty())
        return L;

    const QPointF centre(0.5, 0.5);
    const ink::MyLine axis = ink::MyLine::withPoints(tip, centre);
    qsizetype k = -1;
    // Larger than any distance to be met: with radii up to 0.5 the points stay in the unit box,
    // within about 0.71 of a line through its centre.
    double best = 3;
    for (qsizetype i = 0; i < L.size(); ++i) {
        const auto projection = axis.projectPoint(L[i].x(), L[i].y());
        // The outline point nearest the line from tip to centre becomes the base. The segment test
        // keeps out the far side of the box, which that line would also cross if extended.
        if (projection.withinSegment && projection.distance < best) {
            best = projection.distance;
            k = i;
        }
    }
    const QPointF crossing = k >= 0 ? L[k] : QPointF();
    if (k < 0)
        k = 0;
    cv[7] = crossing;
    const qsizetype count = L.size();
    QSet<qsizetype> marked;
    // Marks the neighbours closer to the base than the width, wrapping past the list's end since
    // the outline is closed. On an edge with points 0.02 apart, a width of 0.05 marks those at
    // 0.02 and 0.04, and value 6 keeps the latter.
    for (qsizetype i = 1; i < count; ++i) {
        const qsizetype j = (k + i) % count;
        if (std::hypot(L[j].x() - crossing.x(), L[j].y() - crossing.y()) >= width)
            break;
        marked.insert(j);
        cv[6] = L[j];
    }
    for (qsizetype i = 1; i < count; ++i) {
        // C++ keeps the sign in %, so count is added before the second one: k = 1, i = 3, count =
        // 100 gives -2, then 98.
        const qsizetype j = ((k - i) % count + count) % count;
        if (std::hypot(L[j].x() - crossing.x(), L[j].y() - crossing.y()) >= width)
            break;
        marked.insert(j);
    }
    // The tip takes the base's place in the order, so with the marked neighbours dropped the
    // outline runs straight from the last kept point to the tip and on to the next.
    L[k] = tip;
    marked.remove(k);
    QList<QPointF> out;
    for (qsizetype i = 0; i < count; ++i)
        if (!marked.contains(i))
            out.append(L[i]);
    return out;
}

}  // namespace annotations
