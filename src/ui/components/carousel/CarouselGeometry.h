#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <limits>

namespace components {

// How items fade with their offset from the scroll position.
struct CarouselFadeOptions {
    double fadeMin = -std::numeric_limits<double>::infinity();
    double fadeMax = std::numeric_limits<double>::infinity();
    double fadeRange = 1.0;
    double fadeMinAlpha = 0.0;
};

// Opacity of an item at `offset`: 1 inside [fadeMin, fadeMax], falling linearly over fadeRange items
// outside it, and fadeMinAlpha beyond that.
double carouselAlphaForOffset(double offset, const CarouselFadeOptions &fade);

// How items shrink with their offset.
struct CarouselScaleOptions {
    double scaleFalloff = 1.0;
    double minScale = 1.0;
    double maxScale = 1.0;
};

// The transform of an item container: a sideways translation followed by a uniform scale about the
// container's centre. The row is flat: no rotation, no depth.
struct CarouselItemTransform {
    double translateX = 0;
    double translateY = 0;
    double scale = 1;

    // The sums of the third and of the first column of the equivalent 4x4 matrix (with its translation
    // row), by which overlapping containers are ordered. The third column of a flat transform sums to 1.
    double depthKey() const { return 1.0; }
    double horizontalKey() const { return scale + translateX; }
    // Whether the item faces the viewer (the matrix's m33 is positive); always, for a flat row.
    bool facesViewer() const { return true; }

    // Where a container of `size` centred on `centre` shows with this transform.
    QRectF mapRect(const QPointF &centre, const QSizeF &size) const;
};

// The transform of an item at `offset`: moved sideways by spacingFactor x offset x itemWidth and
// scaled to max(minScale, maxScale - |scaleFalloff x offset|). `viewPointOffset` moves every item.
CarouselItemTransform carouselTransformForOffset(double offset, double spacingFactor, double itemWidth,
                                                 const CarouselScaleOptions &scale,
                                                 const QSizeF &viewPointOffset = QSizeF(0, 0));

// How many item indices the load/unload cycle considers for a carousel `boundsWidth` wide:
// ceil(boundsWidth / (spacing x itemWidth)) + 2, at most 50. Without a finite, non-negative count (an
// item width or spacing of 0) it is 0.
qint64 carouselVisibleItemCount(double boundsWidth, double spacing, double itemWidth);

// The stacking order of two item containers: whether A goes behind B. At equal depth the one further
// from the current item's container goes behind; without a current container (nullptr) neither does.
bool carouselGoesBehind(const CarouselItemTransform &a, const CarouselItemTransform &b,
                        const CarouselItemTransform *current);

}  // namespace components
