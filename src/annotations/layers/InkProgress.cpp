#include "annotations/layers/InkProgress.h"

#include "ink/StrokeOutline.h"

#include <algorithm>

namespace annotations {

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
    const auto outline =
        ink::outlineListFromPoints(points.mid(0, std::min<qsizetype>(lastIndex + 1, points.size())));
    return ink::bezierPathFromOutlineList(outline).value_or(QPainterPath());
}

}  // namespace annotations
