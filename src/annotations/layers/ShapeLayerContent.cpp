#include "annotations/layers/ShapeLayerContent.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/layers/ShapeLayerItem.h"
#include "ink/StrokeOutline.h"
#include "values/ColorStrings.h"
#include "values/FloatArrays.h"

namespace annotations {

namespace {

std::optional<QColor> colorFrom(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return values::colorFromString(*text);
}

}  // namespace

void applyInkContent(const persistence::Annotation &a, ShapeLayerItem &layer, bool keepInkPath)
{
    const QList<QPainterPath> paths = inkPaths(a);
    if (paths.isEmpty())
        return;
    if (!keepInkPath)
        layer.setPath(paths.first());
    layer.setStrokeColor(colorFrom(a.color()).value_or(Qt::black));
    layer.setFillColor(Qt::transparent);
    layer.setLineWidth(a.linewidth().value_or(1.0f));
    layer.setLineCapAndJoin(Qt::RoundCap, Qt::RoundJoin);
}

std::optional<QPainterPath> beautyInkOutline(const QByteArray &drawpaths)
{
    return ink::bezierPathFromOutlineList(values::floatArrayFromData(drawpaths));
}

void applyBeautyInkContent(ShapeLayerItem &layer, const std::optional<QPainterPath> &outline,
                           const std::optional<QString> &color, bool keepInkPath)
{
    if (!outline)
        return;
    if (!keepInkPath)
        layer.setPath(outline);
    layer.setFillColor(colorFrom(color).value_or(Qt::transparent));
    layer.setFillRule(Qt::WindingFill);
    layer.setLineCapAndJoin(Qt::RoundCap, Qt::RoundJoin);
}

bool applyShapeContent(const persistence::Annotation &a, ShapeLayerItem &layer)
{
    auto shape = customShape(a);
    if (!shape)
        return false;
    shape->buildPath();
    QPainterPath path = shape->shapePath;
    path.translate(-shape->frame.topLeft());
    const QColor stroke = colorFrom(a.color()).value_or(Qt::black);
    QColor fill = colorFrom(a.overlaycolor()).value_or(Qt::transparent);
    double width = a.linewidth().value_or(1.0f);
    if (a.type() == kinds::Line) {
        fill = stroke;
        width = 0;
    }
    layer.setPath(path);
    layer.setStrokeColor(stroke);
    layer.setLineWidth(width);
    layer.setFillColor(fill);
    return true;
}

}  // namespace annotations
