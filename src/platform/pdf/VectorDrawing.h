#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QSizeF>

#include <memory>
#include <optional>

namespace pdf {

// A finished vector drawing before its content is packed: a plain value, so the packing (most of the
// cost of a large drawing) may run on any thread.
struct VectorDrawingParts {
    QSizeF pageSize;
    QByteArray content;         // the page's content stream
    QByteArray graphicsStates;  // the entries of the page's /ExtGState dictionary
    bool compressed = false;    // whether content is Flate-compressed already
    // Compresses the content (once); false when compressing failed, which leaves it as it was.
    bool compress();
    // The one-page PDF, its content compressed; empty when compressing failed.
    QByteArray pdf() const;
};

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
    // The drawing, to be made into its PDF later (its content moves out, so the drawing gives nothing
    // after this); none while a painter is active or when the drawing is unsupported.
    std::optional<VectorDrawingParts> takeParts();

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSizeF m_size;
    std::unique_ptr<Engine> m_engine;
};

}  // namespace pdf
