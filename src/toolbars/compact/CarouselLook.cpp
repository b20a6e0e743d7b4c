/*
 * Turns an item's signed offset from the carousel's centre into its scale, shift and opacity,
 * without keeping any state.
 */
#include "toolbars/compact/CarouselLook.h"

#include <algorithm>
#include <cmath>

namespace toolbars {

double CycleCarouselLook::itemWidth(double rowWidth)
{
    return rowWidth * 100.0 / 375.0;
}

double CycleCarouselLook::spacingAtOffset(double offset)
{
    return 1.0 - std::abs(0.12 * offset);
}

double CycleCarouselLook::scaleAtOffset(double offset)
{
    // The floor takes over at offset 2.575, where 0.95 − 0.515 = 0.435.
    return std::max(kMinScale, kMaxScale - std::abs(kScaleFalloff * offset));
}

double CycleCarouselLook::translationAtOffset(double offset, double itemWidth)
{
    // Offset −2 gives 0.76 × −2, so 1.52 item widths to the negative side.
    return spacingAtOffset(offset) * offset * itemWidth;
}

double CycleCarouselLook::alphaAtOffset(double offset)
{
    double beyond = 0;
    if (offset > kFadeMax)
        beyond = offset - kFadeMax;
    else if (offset < kFadeMin)
        beyond = kFadeMin - offset;
    if (beyond <= 0)
        return 1.0;
    if (beyond >= kFadeRange)
        return kFadeMinAlpha;
    // Offset 2.25 is 0.25 beyond the limit and gives 0.75.
    return 1.0 - beyond / kFadeRange * (1.0 - kFadeMinAlpha);
}

}  // namespace toolbars
