#include "editor/ZoomPolicy.h"

#include <algorithm>
#include <cmath>

namespace editor {

double ZoomPolicy::clamp(double scale)
{
    if (!std::isfinite(scale) || scale <= 0)
        return 1.0;
    return std::clamp(scale, kMinimum, kMaximum);
}

double ZoomPolicy::openingScale(double viewWidth, double widestPageWidth)
{
    const double room = viewWidth - 2 * kFitMargin;
    if (!(room > 1) || !(widestPageWidth > 1) || !std::isfinite(room) || !std::isfinite(widestPageWidth))
        return 1.0;
    return clamp(std::min(room / widestPageWidth, kOpeningMaximum));
}

}  // namespace editor
