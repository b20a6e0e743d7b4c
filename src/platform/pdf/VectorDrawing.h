#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QPainterPath>
#include <QSizeF>

#include <memory>
#include <optional>
#include <vector>

namespace pdf {

// A finished vector drawing before its content is packed: a plain value, so the packing (most of the
// cost of a large drawing) may run on any thread.
struct VectorDrawingParts {
    // A path whose numbers belong at `offset` of the content, not yet written there.
    struct UnwrittenPath {
        qsizetype offset = 0;
        QPainterPath path;
    };

    QSizeF pageSize;
    QByteArray content;         // the page's content stream, less the unwritten paths
    QByteArray graphicsStates;  // the entries of the page's /ExtGState dictionary
    bool compressed = false;    // whether content is Flate-compressed already
    // Paths left for the packing to write (takeParts with PathNumbers::Later), by rising offset.
    std::vector<UnwrittenPath> unwritten;

    // Writes the unwritten paths into the content.
    void writePaths();
    // The content with the unwritten paths written in, leaving these parts as they are.
    QByteArray writtenContent() const;
    // Writes the paths, then compresses the content (once); false when compressing failed, which
    // leaves the content uncompressed.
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

    // Whether the numbers of paths are written as they are drawn, or left to whoever packs the parts,
    // which may be another thread: writing them is most of a drawing's cost.
    enum class PathNumbers { Now, Later };

    // Whether everything drawn so far could be drawn.
    bool isSupported() const;
    // The drawing, to be made into its PDF later (its content moves out, so the drawing gives nothing
    // after this); none while a painter is active or when the drawing is unsupported. With
    // PathNumbers::Later, set before painting, the paths keep their shapes (shared, not copied) in
    // `unwritten`.
    std::optional<VectorDrawingParts> takeParts();
    void setPathNumbers(PathNumbers when);

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSizeF m_size;
    std::unique_ptr<Engine> m_engine;
};

}  // namespace pdf
