#pragma once

#include <QPointF>

#include <cmath>

namespace ink {

// A direction across which side points are set, with its length taken in single precision; (0, 0)
// counts as (1, 0).
struct SideDirection {
    double dx = 1;
    double dy = 0;
    double length = 1;

    static SideDirection of(double dx, double dy)
    {
        if (dx == 0 && dy == 0)
            dx = 1;
        const float fx = float(dx);
        const float fy = float(dy);
        return {dx, dy, double(std::sqrt(fx * fx + fy * fy))};
    }
    // The first and second side points of a sample centred at (x, y) of width `size`.
    void sidePoints(double x, double y, double size, QPointF &first, QPointF &second) const
    {
        const double half = size / 2;
        const double ux = half * dy / length;
        const double uy = half * dx / length;
        first = QPointF(x - ux, y + uy);
        second = QPointF(x + ux, y - uy);
    }
};

// One sample of a stroke. The outline is built around the smoothed position (avx, avy) and width avsize.
struct LinePoint {
    double x = 0;
    double y = 0;
    double avx = 0;
    double avy = 0;
    double size = 0;
    double avsize = 0;
    double opacity = 1;
    QPointF pt1;  // first side: left of the direction of travel in a y-up frame
    QPointF pt2;  // second side
    QPointF azimuth;
    QPointF avazimuth;
    double altitude = 0;
    double force = 0;
    double speed = 0;
    double time = 0;

    // Sets pt1 and pt2 half of avsize away from (avx, avy), across the direction (dx, dy). A direction of
    // (0, 0) counts as (1, 0). The direction's length is taken in single precision.
    void setSidePoints(double dx, double dy);
};

}  // namespace ink
