#pragma once

#include "ui/components/views/PlainImageView.h"
#include "ui/components/views/ShapeMaskedView.h"

#include <QPainterPath>

#include <optional>

namespace components {

// An image view cut to its bounds, or to a rectangle with corners of radius 6 when isRoundRect is set,
// with a one-point frame line in the named colour "myframecolor" along that outline. The outline is
// made at each layout pass; changing isRoundRect shows at the next one.
class ImageThumbView : public PlainImageView, public ShapeMaskedView {
    Q_OBJECT
    Q_PROPERTY(bool isRoundRect READ isRoundRect WRITE setIsRoundRect)
public:
    static constexpr double kCornerRadius = 6;
    static constexpr double kFrameLineWidth = 1;

    using PlainImageView::PlainImageView;

    bool isRoundRect() const { return m_isRoundRect; }
    void setIsRoundRect(bool roundRect) { m_isRoundRect = roundRect; }

    // Rebuilds the mask and the frame line from the bounds, replacing those of the previous pass.
    void layoutSubviews();

    bool hasShapeMask() const override { return m_mask.has_value(); }
    QPainterPath shapeMaskPath() const override { return m_mask.value_or(QPainterPath()); }
    // The frame line of the last layout pass; none before the first.
    const std::optional<QPainterPath> &frameLinePath() const { return m_frameLine; }

    // The outline of `bounds`: square, or rounded with kCornerRadius.
    static QPainterPath outlinePath(const QRectF &bounds, bool roundRect);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isRoundRect = false;
    std::optional<QPainterPath> m_mask;
    std::optional<QPainterPath> m_frameLine;
};

// The oval inscribed in `rect`, for the annotation drawing that asks for one by name.
QPainterPath makeOvalPath(const QRectF &rect);

}  // namespace components
