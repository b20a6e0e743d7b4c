#include "annotations/VectorContent.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "ink/StoredInk.h"
#include "values/ColorStrings.h"
#include "persistence/entities/AnnotationEntities.h"

#include <QPainter>

namespace annotations {

namespace {

std::optional<QColor> vectorColorFrom(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // The strokes of a note share a few colours: the last text parsed is kept with its colour, per
    // thread (contents are made on workers too).
    thread_local bool parsed = false;
    thread_local QString lastText;
    thread_local std::optional<QColor> lastColor;
    if (!parsed || *text != lastText) {
        lastText = *text;
        lastColor = values::colorFromString(*text);
        parsed = true;
    }
    return lastColor;
}

}  // namespace

std::optional<VectorContent> inkContent(const persistence::Annotation &a)
{
    const QList<QPainterPath> paths = inkPaths(a);
    if (paths.isEmpty())
        return std::nullopt;
    VectorContent content;
    content.path = paths.first();
    content.stroke = vectorColorFrom(a.color()).value_or(Qt::black);
    content.lineWidth = a.linewidth().value_or(1.0f);
    content.cap = Qt::RoundCap;
    content.join = Qt::RoundJoin;
    return content;
}

std::optional<QPainterPath> beautyInkOutline(const QByteArray &drawpaths)
{
    // Straight from the stored bytes, without a list of the values in between.
    return ink::bezierPathFromDrawPaths(drawpaths);
}

VectorContent beautyInkStyle(const std::optional<QString> &color)
{
    VectorContent content;
    content.fill = vectorColorFrom(color).value_or(Qt::transparent);
    content.cap = Qt::RoundCap;
    content.join = Qt::RoundJoin;
    return content;
}

VectorContent beautyInkContent(const QPainterPath &outline, const std::optional<QString> &color)
{
    VectorContent content = beautyInkStyle(color);
    content.path = outline;
    content.path.setFillRule(Qt::WindingFill);
    return content;
}

std::optional<VectorContent> shapeContent(const persistence::Annotation &a)
{
    auto shape = customShape(a);
    if (!shape)
        return std::nullopt;
    shape->buildPath();
    VectorContent content;
    content.path = shape->shapePath;
    content.path.translate(-shape->frame.topLeft());
    // End markers overlap the bar they end (and dashes their neighbours): the winding rule fills them
    // whole where the even-odd rule would punch holes through the overlaps.
    content.path.setFillRule(Qt::WindingFill);
    const QColor stroke = vectorColorFrom(a.color()).value_or(Qt::black);
    content.stroke = stroke;
    content.fill = vectorColorFrom(a.overlaycolor()).value_or(Qt::transparent);
    content.lineWidth = a.linewidth().value_or(1.0f);
    if (annotationKind(a) == AnnotationKind::Line) {
        content.fill = stroke;
        content.lineWidth = 0;
    }
    return content;
}

void paintVectorContent(QPainter &painter, const VectorContent &content)
{
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing);
    if (content.fill.alpha() > 0)
        painter.fillPath(content.path, content.fill);
    if (content.stroke && content.stroke->alpha() > 0 && content.lineWidth > 0)
        painter.strokePath(content.path,
                           QPen(*content.stroke, content.lineWidth, Qt::SolidLine, content.cap, content.join));
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

}  // namespace annotations
