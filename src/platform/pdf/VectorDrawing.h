#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QSizeF>

#include <memory>

namespace pdf {

// A paint device that turns what a QPainter draws into a one-page PDF of plain vector content, much
// faster than QPdfWriter: paths, polygons, rectangles and ellipses filled and stroked in solid colours,
// with any affine transform and opacity, over what lies below (source-over) or multiplied with it
// (the Multiply blend mode). Anything else (text, pictures, gradients and patterns, dashed or cosmetic
// pens, clipping, other composition modes) is not drawn and marks the drawing unsupported: the caller
// then draws the same again with QPdfWriter.
//
// The painter works in points, y downwards, over a page of the given size (which may be fractional).
// One drawing, one painter, one thread.
class VectorDrawing : public QPaintDevice {
public:
    explicit VectorDrawing(const QSizeF &pageSize);
    ~VectorDrawing() override;

    // Whether everything drawn so far could be drawn.
    bool isSupported() const;
    // The one-page PDF (its content compressed); empty while a painter is active or when the drawing is
    // unsupported.
    QByteArray pdf() const;

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSizeF m_size;
    std::unique_ptr<Engine> m_engine;
};

}  // namespace pdf
