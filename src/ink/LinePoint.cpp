/*
 * Sets a sample's side points from its smoothed centre and width through SideDirection.
 */
#include "ink/LinePoint.h"

namespace ink {

void LinePoint::setSidePoints(double dx, double dy)
{
    SideDirection::of(dx, dy).sidePoints(avx, avy, avsize, pt1, pt2);
}

}  // namespace ink
