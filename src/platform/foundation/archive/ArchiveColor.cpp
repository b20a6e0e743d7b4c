/*
 * Converts between QColor and the four floats an archive stores, and compares those floats bit by
 * bit.
 */
#include "platform/foundation/archive/ArchiveColor.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace foundation {

namespace {

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

float clampedAlpha(float alpha)
{
    // NaN needs its own case: its comparisons are all false, so std::clamp would hand it back
    // unchanged.
    if (std::isnan(alpha)) {
        return 0;
    }
    return std::clamp(alpha, 0.0f, 1.0f);
}

}  // namespace

ArchiveColor ArchiveColor::fromColor(const QColor &color)
{
    if (!color.isValid()) {
        // The default members are all 0, which is transparent black.
        return {};
    }
    // redF() and friends report extended-RGB components unclamped and convert other specs to RGB.
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

QColor ArchiveColor::toColor() const
{
    return QColor::fromRgbF(red, green, blue, clampedAlpha(alpha));
}

bool operator==(const ArchiveColor &a, const ArchiveColor &b)
{
    return sameBits(a.red, b.red) && sameBits(a.green, b.green) && sameBits(a.blue, b.blue) &&
           sameBits(a.alpha, b.alpha);
}

}  // namespace foundation
