/*
 * Copies path, fill rule, colours and line style from computed vector content to a shape layer.
 * Ink, drawn strokes and shapes share the same two helpers and differ in where the content comes
 * from and whether the path is replaced, kept or deferred.
 */
#include "annotations/layers/ShapeLayerContent.h"

#include "annotations/layers/ShapeLayerItem.h"

namespace annotations {

namespace {

void applyStyle(ShapeLayerItem &layer, const VectorContent &content, Qt::FillRule fillRule)
{
    layer.setFillRule(fillRule);
    layer.setStrokeColor(content.stroke);
    layer.setFillColor(content.fill);
    layer.setLineWidth(content.lineWidth);
    layer.setLineCapAndJoin(content.cap, content.join);
}

void apply(ShapeLayerItem &layer, const VectorContent &content, bool keepPath)
{
    // Keeping the path skips only setPath; the fill rule is still taken from the new content's
    // path.
    if (!keepPath)
        layer.setPath(content.path);
    applyStyle(layer, content, content.path.fillRule());
}

}  // namespace

void applyInkContent(const persistence::Annotation &a, ShapeLayerItem &layer, bool keepInkPath)
{
    if (const auto content = inkContent(a))
        apply(layer, *content, keepInkPath);
}

void applyBeautyInkContent(ShapeLayerItem &layer, const std::optional<QPainterPath> &outline,
                           const std::optional<QString> &color, bool keepInkPath)
{
    if (outline)
        apply(layer, beautyInkContent(*outline, color), keepInkPath);
}

void applyDeferredBeautyInkContent(ShapeLayerItem &layer, const QByteArray &drawpaths,
                                   const std::optional<QString> &color)
{
    // There is no path yet to take a fill rule from, so the winding rule is named here.
    applyStyle(layer, beautyInkStyle(color), Qt::WindingFill);
    // The bytes are captured by value because the closure runs after this call has returned.
    layer.setDeferredPath([drawpaths] { return beautyInkOutline(drawpaths); });
}

bool applyShapeContent(const persistence::Annotation &a, ShapeLayerItem &layer)
{
    const auto content = shapeContent(a);
    if (!content)
        return false;
    apply(layer, *content, false);
    return true;
}

}  // namespace annotations
