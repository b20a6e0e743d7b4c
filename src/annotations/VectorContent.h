#pragma once

#include <QByteArray>
#include <QColor>
#include <QPainterPath>
#include <QString>

#include <optional>

class QPainter;

namespace persistence {
class Annotation;
}

namespace annotations {

// What an ink stroke or a shape shows: one path, filled, then stroked. The canvas's shape layers and
// drawInContext both paint it with paintVectorContent, so a record looks the same on screen, in
// thumbnails and in exported pages.
struct VectorContent {
    QPainterPath path;
    QColor fill = Qt::transparent;
    std::optional<QColor> stroke;  // nothing: not stroked
    double lineWidth = 1;          // 0 strokes nothing
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::MiterJoin;
};

// A PDF ink record: the first of its outline paths (none while contents is missing), stroked in `color`
// (black) with `linewidth` (1), round caps and joins, not filled.
std::optional<VectorContent> inkContent(const persistence::Annotation &annotation);

// The closed outline stored in a stroke's `drawpaths`; nothing when it holds no path.
std::optional<QPainterPath> beautyInkOutline(const QByteArray &drawpaths);
// A drawn stroke: its closed outline filled (non-zero) in the colour string (clear when missing), round
// caps and joins, never stroked.
VectorContent beautyInkContent(const QPainterPath &outline, const std::optional<QString> &color);
// The same without the outline (an empty path): for a stroke whose outline is made later, and filled
// by the non-zero rule then.
VectorContent beautyInkStyle(const std::optional<QString> &color);

// A shape record whose model decodes: its path relative to the shape's frame origin (the record's
// origin), filled with the non-zero rule in `overlaycolor` (clear) and stroked in `color` (black) with
// `linewidth` (1). Lines are outlines of their stroke: filled in the line colour and not stroked.
std::optional<VectorContent> shapeContent(const persistence::Annotation &annotation);

// Fills, then strokes the content's path, antialiased, as it is (its fill rule included).
void paintVectorContent(QPainter &painter, const VectorContent &content);

}  // namespace annotations
