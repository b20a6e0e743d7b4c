/*
 * Times a callable, and takes the median from a sorted copy: the upper middle of an even count,
 * with at least one value required.
 */
#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace benchtiming {

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// How long work() took, in milliseconds.
template <typename F> double millis(F &&work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace benchtiming
