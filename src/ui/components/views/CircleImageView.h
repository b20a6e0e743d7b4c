#pragma once

#include "ui/components/views/PlainImageView.h"
#include "ui/components/views/ShapeMaskedView.h"

#include <QPainterPath>

#include <optional>

namespace components {

// An image view drawn as a circle, or as a rectangle with corners of radius 6, with a thin light-grey
// border around the image. The shape and border are rebuilt at every layout.
class CircleImageView : public PlainImageView, public ShapeMaskedView {
    Q_OBJECT
    Q_PROPERTY(bool isRoundRect READ isRoundRect WRITE setIsRoundRect)
public:
    static constexpr double kRoundRectRadius = 6;
    static constexpr double kBorderWidth = 1;

    using PlainImageView::PlainImageView;

    bool isRoundRect() const { return m_isRoundRect; }
    // Takes effect at the next layout (owners call layoutSubviews after changing it).
    void setIsRoundRect(bool roundRect) { m_isRoundRect = roundRect; }

    // Rebuilds the shape from the bounds, and the border when there is an image.
    void layoutSubviews();

    bool hasShapeMask() const override { return m_mask.has_value(); }
    QPainterPath shapeMaskPath() const override { return m_mask.value_or(QPainterPath()); }
    // The border of the last layout, when there was an image.
    const std::optional<QPainterPath> &borderPath() const { return m_border; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isRoundRect = false;
    std::optional<QPainterPath> m_mask;
    std::optional<QPainterPath> m_border;
};

}  // namespace components
