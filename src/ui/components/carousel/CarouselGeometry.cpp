/*
 * Works out how carousel items look and stack, from the arguments alone. An item's offset, counted
 * in items from the scroll position, gives its opacity and its transform; mapRect turns the
 * transform into a rectangle, and carouselGoesBehind orders two of them.
 */
#include "ui/components/carousel/CarouselGeometry.h"

#include <algorithm>
#include <cmath>

namespace components {

double carouselAlphaForOffset(double offset, const CarouselFadeOptions &fade)
{
    double f = 0;
    if (offset > fade.fadeMax)
        f = offset - fade.fadeMax;
    else if (offset < fade.fadeMin)
        f = fade.fadeMin - offset;
    if (f == 0)
        return 1.0;
    // Keeps a range of 0 out of the division below.
    if (!(fade.fadeRange > 0))
        return fade.fadeMinAlpha;
    // With fadeMax 1, fadeRange 2 and fadeMinAlpha 0.2, offset 2 is 1 past the edge and gives 0.6.
    return 1.0 - (1.0 - fade.fadeMinAlpha) * std::min(fade.fadeRange, f) / fade.fadeRange;
}

QRectF CarouselItemTransform::mapRect(const QPointF &centre, const QSizeF &size) const
{
    const QSizeF shown = size * scale;
    const QPointF middle = centre + QPointF(translateX, translateY);
    // The translation is not scaled, so the item shrinks about its moved centre.
    return QRectF(middle.x() - shown.width() / 2, middle.y() - shown.height() / 2, shown.width(),
                  shown.height());
}

CarouselItemTransform carouselTransformForOffset(double offset, double spacingFactor, double itemWidth,
                                                 const CarouselScaleOptions &scale,
                                                 const QSizeF &viewPointOffset)
{
    CarouselItemTransform t;
    t.translateX = -viewPointOffset.width() + spacingFactor * (offset * itemWidth);
    t.translateY = -viewPointOffset.height();
    const double shrunk = scale.maxScale - std::abs(scale.scaleFalloff * offset);
    // A minimum that is larger, or a shrunk scale that is not a number, gives the minimum.
    t.scale = scale.minScale <= shrunk ? shrunk : scale.minScale;
    return t;
}

qint64 carouselVisibleItemCount(double boundsWidth, double spacing, double itemWidth)
{
    // 320 wide with spacing 1 and items of 100 gives 4, and 6 with the two extra.
    const double count = std::ceil(boundsWidth / (spacing * itemWidth));
    if (!std::isfinite(count) || count < 0)
        return 0;
    return std::min<qint64>(qint64(count) + 2, 50);
}

bool carouselGoesBehind(const CarouselItemTransform &a, const CarouselItemTransform &b,
                        const CarouselItemTransform *current)
{
    const double dz = a.depthKey() - b.depthKey();
    if (dz != 0)
        return a.depthKey() < b.depthKey();
    if (!current)
        return false;
    const double x3 = current->horizontalKey();
    // Strictly greater, so of two equally distant items neither goes behind the other.
    return std::abs(a.horizontalKey() - x3) > std::abs(b.horizontalKey() - x3);
}

}  // namespace components
