#include "ink/LinePoint.h"

#include <cmath>

namespace ink {

void LinePoint::setSidePoints(double dx, double dy)
{
    if (dx == 0 && dy == 0)
        dx = 1;
    const float fx = float(dx);
    const float fy = float(dy);
    const double length = double(std::sqrt(fx * fx + fy * fy));
    const double half = avsize / 2;
    const double ux = half * dy / length;
    const double uy = half * dx / length;
    pt1 = QPointF(avx - ux, avy + uy);
    pt2 = QPointF(avx + ux, avy - uy);
}

}  // namespace ink
