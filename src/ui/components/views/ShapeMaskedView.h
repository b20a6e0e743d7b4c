#pragma once

#include <QPainterPath>

namespace components {

// A view whose drawing is cut to a shape of its own, the way a shape mask cuts a layer. Views that
// outline placeholders (see SkeletonView::setMaskingViews) use the shape instead of their frame.
class ShapeMaskedView {
public:
    virtual ~ShapeMaskedView() = default;
    // Whether a shape cuts the view at the moment.
    virtual bool hasShapeMask() const = 0;
    // The shape, in the view's own coordinates; meaningful only while hasShapeMask() holds.
    virtual QPainterPath shapeMaskPath() const = 0;
};

}  // namespace components
