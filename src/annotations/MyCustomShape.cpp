/*
 * Turns a shape's type, frame, points and control values into a painter path, paints it, and
 * samples points along its outline. initWithShapeType fills in the starting values; buildPath
 * turns them into shapePath, with FrameMap placing frame fractions on the rotated frame. draw and
 * the general branch of outlinePoints rebuild the path first, so field changes need no separate
 * update. Lines, curves and pen strokes become closed outlines of their stroke, with ends added by
 * addLineEnd, and so are filled instead of stroked.
 */
#include "annotations/MyCustomShape.h"

#include "annotations/BlurredShadow.h"

#include "persistence/GeometryHelpers.h"
#include "persistence/PathHelpers.h"
#include "values/RecordAngles.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace annotations {

namespace {

// A cubic whose controls lie this share of the radius from the arc's ends comes very close to a
// quarter circle.
constexpr double kCircleControl = 0.55228474983079;
constexpr int kMaximumSplinePoints = 20000;
// The shadow of a shape falls 15 points below it, blurred by 7.
const QPointF kShadowOffset(0, 15);
constexpr double kShadowBlur = 7;

double radians(double degrees)
{
    return values::recordRadians(degrees);
}

double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The frame mapping q(s, t) over the rotated frame corners.
struct FrameMap {
    // Corners 0 to 3 are q(0, 0), q(1, 0), q(1, 1) and q(0, 1), already rotated, so shapes written
    // in fractions of the frame need no rotation of their own.
    persistence::RectFramePoints c;
    explicit FrameMap(const MyCustomShape &shape)
        : c(persistence::rotatedRectCorners(shape.frame.x(), shape.frame.y(), shape.frame.width(),
                                            shape.frame.height(), float(shape.rotationAngle), 0))
    {
    }
    QPointF operator()(double s, double t) const
    {
        // Interpolates along two opposite edges, then between them. Fractions outside 0 to 1 are
        // not clamped and land outside the frame.
        const QPointF a = c[0] + s * (c[1] - c[0]);
        const QPointF b = c[3] + s * (c[2] - c[3]);
        return a + t * (b - a);
    }
    QPointF operator()(const QPointF &p) const { return (*this)(p.x(), p.y()); }
};

void polygon(QPainterPath &path, const QList<QPointF> &vertices)
{
    if (vertices.isEmpty()) {
        path.closeSubpath();
        return;
    }
    path.moveTo(vertices[0]);
    for (qsizetype i = 1; i < vertices.size(); ++i)
        path.lineTo(vertices[i]);
    path.closeSubpath();
}

// Radii are fractions of the frame's width (rx) and height (ry), in the corner order q(0, 0), q(1,
// 0), q(1, 1), q(0, 1). The caller caps them at 0.5, so two corners on one side meet at most in
// its middle. Controls lie k times the radius from the corner: a radius of 0.2 puts them about
// 0.09 away.
void roundRect(QPainterPath &p, const FrameMap &q, const double rxIn[4], const double ryIn[4])
{
    const double k = 1 - kCircleControl;
    const double *rx = rxIn, *ry = ryIn;
    p.moveTo(q(rx[0], 0));
    p.lineTo(q(1 - rx[1], 0));
    p.cubicTo(q(1 - rx[1] * k, 0), q(1, ry[1] * k), q(1, ry[1]));
    p.lineTo(q(1, 1 - ry[2]));
    p.cubicTo(q(1, 1 - ry[2] * k), q(1 - rx[2] * k, 1), q(1 - rx[2], 1));
    p.lineTo(q(rx[3], 1));
    p.cubicTo(q(rx[3] * k, 1), q(0, 1 - ry[3] * k), q(0, 1 - ry[3]));
    p.lineTo(q(0, ry[0]));
    p.cubicTo(q(0, ry[0] * k), q(rx[0] * k, 0), q(rx[0], 0));
    p.closeSubpath();
}

// The end shapes in units of the stroke width along u (into the line) and v (u turned +90°).
struct EndPoint {
    double a, b;
};

}  // namespace

std::optional<ShapeType> shapeTypeFromRawValue(qint64 raw)
{
    // Checked before the cast, so a number outside the range yields nothing instead of an enum
    // value that no switch expects.
    if (raw < 0 || raw > 15)
        return std::nullopt;
    return ShapeType(raw);
}

double controlNumber(const ControlValue &value)
{
    if (const auto *b = std::get_if<bool>(&value))
        return *b ? 1 : 0;
    if (const auto *i = std::get_if<int>(&value))
        return *i;
    if (const auto *d = std::get_if<double>(&value))
        return *d;
    return 0;
}

QPointF controlPoint(const ControlValue &value)
{
    if (const auto *p = std::get_if<QPointF>(&value))
        return *p;
    return {};
}

MyCustomShape MyCustomShape::initWithShapeType(ShapeType type, const QRectF &frame)
{
    MyCustomShape s;
    s.frame = frame;
    s.shapeType = type;
    const double x = frame.x(), y = frame.y(), w = frame.width(), h = frame.height();
    switch (type) {
    case ShapeType::kLine:
        // A kLine holds its ends in the same coordinates as the frame, and buildPath uses them as
        // they are; curve and pen points are fractions of the frame and go through FrameMap.
        s.points = {QPointF(x, y + h), QPointF(x + w, y)};
        s.strokeSize = 6;
        break;
    case ShapeType::kLineArrow:
        s.shapeType = ShapeType::kLine;
        s.points = {QPointF(0, 0), QPointF(1, 1)};
        s.endType = 1;
        s.strokeSize = 6;
        break;
    case ShapeType::kLineCurve:
        s.points = {QPointF(0, 0), QPointF(0.2, 0.8), QPointF(1, 1)};
        // One flag per point: false lets splinePoints run smoothly through it, true makes it a
        // corner.
        s.controlVals = {false, false, false};
        s.strokeSize = 6;
        break;
    case ShapeType::kRoundRect:
        s.controlVals = {0.2, 0.2, 0.2, 0.2};
        break;
    case ShapeType::kArrow:
        s.points = {QPointF(0.8, 0.3)};
        break;
    case ShapeType::kDoubleArrow:
        s.points = {QPointF(0.2, 0.3)};
        break;
    case ShapeType::kBubble:
        s.controlVals = {QPointF(0, 0), 0.5, 0.5, 0.5, 0.5, 0.1, QPointF(0, 0), QPointF(0, 0)};
        // Bubble and callout points are derived from controlVals. buildPath reads just the points
        // for these types, so a change to controlVals shows only after bubbleOutline has run
        // again.
        s.points = bubbleOutline(s.controlVals);
        break;
    case ShapeType::kCallout:
        s.controlVals = {QPointF(-0.15, 0.5), 0.1, 0.1, 0.1, 0.1, 0.2, QPointF(0, 0), QPointF(0, 0)};
        s.points = bubbleOutline(s.controlVals);
        break;
    case ShapeType::kPolygon:
        s.controlVals = {5};
        break;
    case ShapeType::kStar:
        s.controlVals = {5, 0.35};
        break;
    case ShapeType::kPen:
        s.points = {QPointF(0, 0), QPointF(0, 0)};
        s.controlVals = {true, true};
        s.strokeSize = 6;
        break;
    default:
        break;
    }
    return s;
}

void MyCustomShape::setFrame(const QRectF &rect, double sx, double sy)
{
    // The frame is kept unscaled: a rectangle 200 wide with sx = 2 is stored 100 wide, and
    // applying the scale is left to the caller. Neither scale may be 0.
    frame = QRectF(rect.x(), rect.y(), rect.width() / sx, rect.height() / sy);
}

// Appends one end of a stroke to the outline, going from its +0.5 side to its -0.5 side in units
// of g. For the far end tip and direction are swapped, which flips v, so its first point lies on
// the side where the near end stopped and the body's edges do not cross.
double MyCustomShape::addLineEnd(QPainterPath &path, int type, bool newSubpath, bool shift, const QPointF &tip,
                                 const QPointF &towards, double g) const
{
    const double length = distance(tip, towards);
    // Coinciding points have no direction; a fixed one avoids dividing by zero.
    const QPointF u = length > 0 ? (towards - tip) / length : QPointF(1, 0);
    const QPointF v(-u.y(), u.x());
    // buildPath trims a curve before it calls with shift. With type 1 and g = 6 the curve loses
    // about 24, and moving the origin back by 24 puts the arrow's tip near the original end and
    // its base at the trimmed one.
    const QPointF origin = (shift && type != 0) ? tip - 4 * g * u : tip;
    auto at = [&](double a, double b) { return origin + a * g * u + b * g * v; };
    auto start = [&](const QPointF &p) {
        if (newSubpath)
            path.moveTo(p);
        else
            path.lineTo(p);
    };
    auto lines = [&](std::initializer_list<EndPoint> list) {
        bool first = true;
        for (const EndPoint &e : list) {
            if (first)
                start(at(e.a, e.b));
            else
                path.lineTo(at(e.a, e.b));
            first = false;
        }
    };
    switch (type) {
    case 0:
        lines({{0, 0.5}, {0, -0.5}});
        return 0;
    case 1:
        lines({{4, 0.5}, {4, 2.5}, {0, 0}, {4, -2.5}, {4, -0.5}});
        return 4 * g;
    case 2:
        start(at(4, 0.5));
        path.cubicTo(at(4, 1.1046), at(3.1046, 2), at(2, 2));
        path.cubicTo(at(0.8954, 2), at(0, 1.1046), at(0, 0));
        path.cubicTo(at(0, -1.1046), at(0.8954, -2), at(2, -2));
        path.cubicTo(at(3.1046, -2), at(4, -1.1046), at(4, -0.5));
        return 4 * g;
    case 3:
        lines({{4, 0.5}, {2, 2}, {0, 0}, {2, -2}, {4, -0.5}});
        return 4 * g;
    case 4:
        lines({{2.3, 0.5}, {4.6, 2.2}, {4, 3}, {0, 0}, {4, -3}, {4.6, -2.2}, {2.3, -0.5}});
        return 2.3 * g;
    case 5:
        lines({{3, 0.5}, {4, 2.5}, {0, 0}, {4, -2.5}, {3, -0.5}});
        return 3 * g;
    case 6:
    case 8:
        lines({{4, 0.5}, {4, 2}, {0, 2}, {0, -2}, {4, -2}, {4, -0.5}});
        return type == 6 ? 4 * g : g;
    case 7:
        lines({{4, 0.5}, {0, 2.5}, {0, 0}, {0, -2.5}, {4, -0.5}});
        return 2 * g;
    default:
        return 0;
    }
}

QList<QPointF> MyCustomShape::splinePoints(const QList<QPointF> &input, bool dropNearLast) const
{
    QList<QPointF> p = input;
    if (p.size() <= 1)
        return p;
    if (dropNearLast && p.size() > 2 && distance(p.last(), p[p.size() - 2]) < 5)
        p.removeLast();
    const qsizetype count = p.size();
    auto isCorner = [&](qsizetype i) { return i < controlVals.size() && controlNumber(controlVals[i]) != 0; };
    QList<QPointF> out{p[0]};
    qsizetype u = 0;
    while (u < count - 1 && out.size() <= kMaximumSplinePoints) {
        qsizetype n = u + 1;
        // The points from u to n form one smooth run, ended by a corner or by the end of the list.
        while (n < count - 1 && !isCorner(n))
            ++n;
        for (qsizetype v = u; v < n && out.size() <= kMaximumSplinePoints; ++v) {
            // Neighbours are clamped to the run, so points beyond a corner do not bend the curve
            // on this side of it. Between two adjacent corners P0 = P1 and P2 = P3, and the piece
            // is a straight line.
            const QPointF P0 = p[std::max(u, v - 1)], P1 = p[v], P2 = p[std::min(v + 1, n)],
                          P3 = p[std::min(v + 2, n)];
            const double length = distance(P0, P1) + distance(P1, P2) + distance(P2, P3);
            // m grows with the length of the three pieces and is at least 2: pieces of 10 each
            // give 2 * 15 + 2 = 32, so 31 points between P1 and P2.
            const int m = 2 * int(length / 2) + 2;
            for (int j = 1; j < m; ++j) {
                const double t = double(j) / m;
                // The Catmull-Rom polynomial: t = 0 would give P1 and t = 1 would give P2. P1 is
                // already in the list, and P2 is appended exactly after the loop.
                out.append(0.5 * (2 * P1 + (P2 - P0) * t + (2 * P0 - 5 * P1 + 4 * P2 - P3) * t * t
                                  + (3 * P1 - P0 - 3 * P2 + P3) * t * t * t));
            }
            out.append(P2);
        }
        u = n;
    }
    return out;
}

void MyCustomShape::buildPath()
{
    QPainterPath p;
    const FrameMap q(*this);
    const double g = strokeSize;
    const double w = frame.width(), h = frame.height();
    const auto &c = q.c;
    switch (shapeType) {
    case ShapeType::kRectangle:
        polygon(p, {c[0], c[1], c[2], c[3]});
        break;
    case ShapeType::kTriangle:
        polygon(p, {c[7], c[0], c[1]});
        break;
    case ShapeType::kRightTriangle:
        polygon(p, {c[3], c[2], c[1]});
        break;
    case ShapeType::kDiamond:
        polygon(p, {c[7], c[4], c[6], c[5]});
        break;
    case ShapeType::kArrow: {
        const QPointF st = points.value(0);
        // st holds where the head starts and how far the shaft is inset. For (0.8, 0.3) the shaft
        // covers 0.3 to 0.7 of the height and the head the last fifth of the width; the cap at 0.5
        // keeps the shaft's edges from crossing.
        const double s = st.x(), t = std::min(st.y(), 0.5);
        polygon(p, {q(0, 1 - t), q(0, t), q(s, t), q(s, 0), q(1, 0.5), q(s, 1), q(s, 1 - t), q(0, 1 - t)});
        break;
    }
    case ShapeType::kDoubleArrow: {
        const QPointF st = points.value(0);
        const double s = st.x(), t = std::min(st.y(), 0.5);
        polygon(p, {q(s, 1), q(0, 0.5), q(s, 0), q(s, t), q(1 - s, t), q(1 - s, 0), q(1, 0.5), q(1 - s, 1),
                    q(1 - s, 1 - t), q(s, 1 - t)});
        break;
    }
    case ShapeType::kPolygon:
    case ShapeType::kStar: {
        // At most 100 corners; a missing, zero or negative count leaves the path empty.
        const int n = std::min(100, int(controlVals.isEmpty() ? 0 : controlNumber(controlVals[0])));
        QList<QPointF> vertices;
        if (n > 0) {
            const bool star = shapeType == ShapeType::kStar;
            const double inner = star ? std::max(0.01, controlNumber(controlVals.value(1, 0.0))) : 1;
            for (int i = 0; i < n; ++i) {
                // Corners are spaced evenly from 90 degrees on: five of them lie 72 degrees apart,
                // and a star's inner corners follow 36 degrees after the outer ones. q stretches
                // the circle to the frame.
                const double a = radians(90 + i * 360.0 / n);
                vertices.append(q(0.5 + 0.5 * std::cos(a), 0.5 + 0.5 * std::sin(a)));
                if (star) {
                    const double b = radians(90 + i * 360.0 / n + 180.0 / n);
                    vertices.append(q(0.5 + 0.5 * inner * std::cos(b), 0.5 + 0.5 * inner * std::sin(b)));
                }
            }
        }
        polygon(p, vertices);
        break;
    }
    case ShapeType::kBubble:
    case ShapeType::kCallout:
        if (!points.isEmpty()) {
            QList<QPointF> mapped;
            for (const QPointF &point : points)
                mapped.append(q(point));
            polygon(p, mapped);
        }
        break;
    case ShapeType::kRoundRect:
    case ShapeType::kCircle: {
        double rx[4], ry[4];
        for (int i = 0; i < 4; ++i) {
            const double radius = shapeType == ShapeType::kCircle
                                      ? 0.5
                                      : std::min(0.5, double(float(controlNumber(controlVals.value(i, 0.0)))));
            rx[i] = radius;
            // The radius is a fraction of the width; ry is the same length as a fraction of the
            // height, so the corner stays round. In a 200 × 50 frame 0.2 gives ry = 0.8, which is
            // capped at 0.5, and rx becomes 0.5 * 50 / 200 = 0.125: 25 units both ways.
            ry[i] = shapeType == ShapeType::kCircle ? 0.5 : (h != 0 ? radius * w / h : 0.5);
            if (ry[i] > 0.5) {
                ry[i] = 0.5;
                rx[i] = w != 0 ? 0.5 * h / w : 0.5;
            }
        }
        roundRect(p, q, rx, ry);
        break;
    }
    case ShapeType::kLine:
    case ShapeType::kLineArrow: {
        const QPointF P0 = points.value(0), P1 = points.value(1);
        if (lineType == 0) {
            addLineEnd(p, startType, true, false, P0, P1, g);
            addLineEnd(p, endType, false, false, P1, P0, g);
            p.closeSubpath();
        } else {
            // Points g apart are taken in pairs, each pair a dash, so dashes and gaps are both
            // about g long.
            QList<QPointF> S = pointsAlongSegment(g, P0, P1);
            S.append(P1);
            if (startType == 1) {
                // The arrow needs 4 * g of room. Points closer to its tip are dropped, so that the
                // first dash runs from P0 far enough to hold the head.
                while (S.size() > 1 && distance(S.first(), P0) < 4 * g)
                    S.removeFirst();
                S.prepend(P0);
            }
            if (endType == 1) {
                while (!S.isEmpty() && distance(S.last(), P1) < 4 * g)
                    S.removeLast();
                // An odd count before P1 is added becomes even after it, so P1 closes the last
                // pair instead of being left without a partner.
                if (S.size() % 2 == 0 && !S.isEmpty())
                    S.removeLast();
                S.append(P1);
            }
            const qsizetype count = S.size();
            for (qsizetype l = 0; l < count - 1; l += 2) {
                const int a = l == 0 ? startType : 0;
                // Only the outermost dashes carry the line's own ends; those between are cut flat
                // with type 0.
                const int b = (l >= count - 3 || (l == 0 && count < 4)) ? endType : 0;
                addLineEnd(p, a, true, false, S[l], S[l + 1], g);
                addLineEnd(p, b, false, false, S[l + 1], S[l], g);
                p.closeSubpath();
            }
        }
        typePath = p;
        break;
    }
    case ShapeType::kLineCurve:
    case ShapeType::kPen: {
        QList<QPointF> mapped;
        for (const QPointF &point : points)
            mapped.append(q(point));
        QList<QPointF> V = mapped.size() >= 2 ? splinePoints(mapped, false) : mapped;
        // End type 99 marks a closed drawing: its area is added as a polygon, and draw fills it
        // with overlayColor.
        if (endType == 99 && !V.isEmpty())
            polygon(p, V);
        if (V.size() >= 2) {
            const QPointF S = V.first(), E = V.last();
            // Taken before trimming, because a single remaining point has no direction of its own.
            const QPointF secondSmoothed = V[1];
            // The length taken off the curve to make room for an end shape: none for a flat end, 2
            // * g for type 7, g for type 8 and 4 * g for the rest.
            auto cut = [&](int type) { return type == 0 ? 0.0 : type == 7 ? 2 * g : type == 8 ? g : 4 * g; };
            const double cs = cut(startType);
            if (cs > 0.001) {
                V.removeFirst();
                while (!V.isEmpty() && distance(V.first(), S) < cs)
                    V.removeFirst();
            }
            const double ce = cut(endType);
            if (ce > 0.001 && !V.isEmpty()) {
                V.removeLast();
                while (!V.isEmpty() && distance(V.last(), E) < ce)
                    V.removeLast();
            }
            const qsizetype n = V.size();
            if (n > 2) {
                addLineEnd(p, startType, true, true, V[0], V[1], g);
                // The outline goes out along one side at half the width and back along the other.
                // Each normal is perpendicular to the chord between a point's neighbours; when
                // those coincide it is zero and the outline touches the centre line there.
                QList<QPointF> normals(n);
                for (qsizetype i = 1; i <= n - 2; ++i) {
                    const QPointF chord = V[i + 1] - V[i - 1];
                    const double length = std::hypot(chord.x(), chord.y());
                    normals[i] = length > 0 ? QPointF(-chord.y(), chord.x()) / length : QPointF();
                    p.lineTo(V[i] - g / 2 * normals[i]);
                }
                addLineEnd(p, endType, false, true, V[n - 1], V[n - 2], g);
                for (qsizetype i = n - 2; i >= 1; --i)
                    p.lineTo(V[i] + g / 2 * normals[i]);
            } else if (n == 2) {
                addLineEnd(p, startType, true, false, V[0], V[1], g);
                addLineEnd(p, endType, false, true, V[1], V[0], g);
            } else if (n == 1) {
                addLineEnd(p, startType, true, false, V[0], secondSmoothed, g);
            }
            if (n > 0)
                p.closeSubpath();
        }
        typePath = p;
        break;
    }
    }
    shapePath = p;
}

QList<QPointF> pointsAlongSegment(double spacing, const QPointF &a, const QPointF &b)
{
    // The start is included and the end is not, so chained segments do not repeat their shared
    // point: length 25 and spacing 10 give points at 0, 10 and 20.
    QList<QPointF> out{a};
    const double length = distance(a, b);
    if (spacing <= 0 || length <= 0)
        return out;
    // A point that would fall on B only through rounding (corners carry single-precision error) is B.
    for (double d = spacing; d < length - 1e-4; d += spacing)
        out.append(a + (b - a) * (d / length));
    return out;
}

QList<QPointF> pointsAlongEllipseArc(double spacing, const QPointF &centre, double rx, double ry, double a0,
                                     double a1)
{
    QList<QPointF> out;
    // An angle step that moves a point by at most the spacing, because neither radius exceeds the
    // hypotenuse. Radii 30 and 40 with spacing 5 give 0.1, so points lie 3 to 4 apart.
    const double step = spacing / std::hypot(rx, ry);
    if (!(step > 0))
        return out;
    for (double a = a0; a < a1; a += step)
        out.append(QPointF(centre.x() + rx * std::cos(a), centre.y() + ry * std::sin(a)));
    return out;
}

QList<QPointF> rotatePointsAboutCenter(const QList<QPointF> &points, const QPointF &centre, double degrees)
{
    const double a = radians(degrees);
    const double cs = std::cos(a), sn = std::sin(a);
    QList<QPointF> out;
    out.reserve(points.size());
    for (const QPointF &p : points) {
        const QPointF d = p - centre;
        out.append(centre + QPointF(d.x() * cs - d.y() * sn, d.x() * sn + d.y() * cs));
    }
    return out;
}

QList<QPointF> MyCustomShape::outlinePoints(int spacing)
{
    const double w = frame.width(), h = frame.height();
    auto pp = [&](double s, double t) { return QPointF(frame.x() + s * w, frame.y() + t * h); };
    QList<QPointF> out;
    if (shapeType == ShapeType::kCircle || shapeType == ShapeType::kRoundRect) {
        if (shapeType == ShapeType::kCircle) {
            // The end angle lies just under a full turn, so the first point is not repeated.
            out = pointsAlongEllipseArc(spacing, frame.center(), w / 2, h / 2, 0, 6.283184);
        } else {
            double c[4];
            for (int i = 0; i < 4; ++i)
                c[i] = std::min(0.5, double(float(controlNumber(controlVals.value(i, 0.0)))));
            // The pieces follow one another around the rectangle, each leaving out its end point,
            // with which the next one begins.
            out << pointsAlongSegment(spacing, pp(c[0], 0), pp(1 - c[1], 0))
                << pointsAlongEllipseArc(spacing, pp(1 - c[1], c[1]), c[1] * w, c[1] * h, -1.570796, 0)
                << pointsAlongSegment(spacing, pp(1, c[1]), pp(1, 1 - c[2]))
                << pointsAlongEllipseArc(spacing, pp(1 - c[2], 1 - c[2]), c[2] * w, c[2] * h, 0, 1.570796)
                << pointsAlongSegment(spacing, pp(1 - c[2], 1), pp(c[3], 1))
                << pointsAlongEllipseArc(spacing, pp(c[3], 1 - c[3]), c[3] * w, c[3] * h, 1.570796,
                                         3.1415920000000006)
                << pointsAlongSegment(spacing, pp(0, 1 - c[3]), pp(0, c[0]))
                << pointsAlongEllipseArc(spacing, pp(c[0], c[0]), c[0] * w, c[0] * h, 3.1415920000000006,
                                         4.712388000000001);
        }
        // These points were taken on the upright frame and are turned about its top left corner
        // here; the other shapes get their rotation in buildPath or hold it in their points.
        return rotatePointsAboutCenter(out, frame.topLeft(), rotationAngle);
    }
    buildPath();
    QList<QPointF> ends;
    persistence::applyToPathElements(shapePath, [&](persistence::PathElementType type,
                                                    std::span<const QPointF> points) {
        persistence::collectPathElementPoint(type, points, ends);
    });
    // Qt closes a subpath with a line back to its start; that point is already the first one.
    while (ends.size() > 1 && ends.last() == ends.first())
        ends.removeLast();
    if (ends.size() < 2)
        return out;
    for (qsizetype i = 0; i + 1 < ends.size(); ++i)
        out << pointsAlongSegment(spacing, ends[i], ends[i + 1]);
    out << pointsAlongSegment(spacing, ends.last(), ends.first());
    return out;
}

void MyCustomShape::draw(QPainter &painter)
{
    buildPath();
    const bool openLine = shapeType == ShapeType::kLine || shapeType == ShapeType::kLineArrow
                          || ((shapeType == ShapeType::kLineCurve || shapeType == ShapeType::kPen) && endType != 99);
    // An open line's path is already the outline of its stroke, so it is filled with the stroke
    // colour and gets no border.
    const QColor fill = openLine ? strokeColor : overlayColor;
    painter.save();
    if (hasShadow)
        drawBlurredShadow(painter, shapePath, fill, kShadowOffset, kShadowBlur);
    painter.fillPath(shapePath, fill);
    if (!openLine && strokeSize > 0) {
        QPen pen(strokeColor, strokeSize);
        painter.strokePath(shapePath, pen);
    }
    painter.restore();
}

}  // namespace annotations
