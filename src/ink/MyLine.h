#pragma once

#include <QPointF>

#include <array>
#include <optional>

namespace ink {

// A line A·x + B·y + C = 0 with up to two end points. Comparisons against zero and between
// coefficients use the tolerance kEpsilon; the coefficients are not normalised.
class MyLine {
public:
    static constexpr double kEpsilon = 1e-6;

    struct Projection {
        double distance = 0;
        // Negative when the point lies on one side of the directed segment P0→P1, positive on the other.
        double signedDistance = 0;
        QPointF foot;
        // The foot lies in the closed bounding box of P0 and P1.
        bool withinSegment = false;
    };

    MyLine() = default;
    // The line through two points, both end points valid. The direction (−B, A) points from p0 to p1.
    static MyLine withPoints(const QPointF &p0, const QPointF &p1);
    // The line through one point with the given coefficients; only the first end point is valid.
    static MyLine throughPoint(const QPointF &point, double a, double b);

    void setPoints(const QPointF &p0, const QPointF &p1);

    bool hasIntersection(const MyLine &other) const;
    std::optional<QPointF> intersection(const MyLine &other) const;
    // The crossing of the two segments P0–P1 (exact range checks, no tolerance); nothing when either
    // line lacks a valid end point or the lines do not cross within both segments.
    std::optional<QPointF> segmentIntersection(const MyLine &other) const;
    // All zero when the perpendicular through the point cannot be intersected with the line.
    Projection projectPoint(double x, double y) const;
    // The two points at distance d from (x, y) along the line, first in the direction (−B, A).
    // Not-a-number coordinates for a line with A = B = 0.
    std::array<QPointF, 2> pointsAlongLine(double x, double y, double d) const;

    double A = 0;
    double B = 0;
    double C = 0;
    std::array<QPointF, 2> P{};
    std::array<int, 2> IsValidP{0, 0};
};

}  // namespace ink
