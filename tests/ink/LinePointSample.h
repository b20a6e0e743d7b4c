#pragma once

#include "ink/LinePoint.h"

// A sample of a stroke at (x, y) of the given width, with its averaged values equal to its own.
inline ink::LinePoint linePointSample(double x, double y, double size = 10)
{
    ink::LinePoint point;
    point.x = point.avx = x;
    point.y = point.avy = y;
    point.size = point.avsize = size;
    return point;
}
