#include "platform/canvas/ZoomBuckets.h"

#include <algorithm>
#include <cmath>

namespace canvas {

int zoomBucket(double deviceScale)
{
    if (!(std::isfinite(deviceScale) && deviceScale > 0))
        return 0;
    // A little slack, so that the exact scale of a bucket maps onto that bucket despite rounding.
    const double exact = 2 * std::log2(deviceScale) - 1e-6;
    return std::clamp(int(std::ceil(exact)), kMinimumBucket, kMaximumBucket);
}

double bucketScale(int bucket)
{
    return std::exp2(bucket / 2.0);
}

}  // namespace canvas
