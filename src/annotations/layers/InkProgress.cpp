#include "annotations/layers/InkProgress.h"

#include "ink/LiveStrokeOutline.h"

#include <algorithm>

namespace annotations {

namespace {

// How many of the last samples the live outline treats as still changing; nothing is resumed here.
constexpr int kReplayOutlineTail = 5;

}  // namespace

int shownInkIndex(const QList<float> &timestamps, qsizetype pointCount, double time)
{
    const qsizetype n = std::min(timestamps.size(), pointCount);
    const float t = float(time);
    if (n == 0 || timestamps[0] > t)
        return -1;
    for (qsizetype j = 1; j < n; ++j) {
        if (timestamps[j] > t)
            return int(j - 1);
    }
    return int(n - 1);
}

QPainterPath partialInkOutline(const QList<ink::LinePoint> &points, int lastIndex)
{
    if (lastIndex < 0 || points.isEmpty())
        return {};
    // The outline the canvas shows while a stroke is drawn, so that the replay looks like the drawing.
    return ink::strokeOutlinePath(points.mid(0, std::min<qsizetype>(lastIndex + 1, points.size())),
                                  kReplayOutlineTail, std::nullopt, {}, 0, false)
        .outline;
}

}  // namespace annotations
