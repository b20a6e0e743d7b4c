#include "annotations/DrawInContext.h"

#include "annotations/AnnotationKindTable.h"
#include "annotations/AnnotationValues.h"
#include "annotations/FormFieldLook.h"
#include "annotations/FormFieldPainting.h"
#include "annotations/ImageData.h"
#include "annotations/KindDrawing.h"
#include "annotations/PreparedInk.h"
#include "annotations/StampLook.h"
#include "annotations/VectorContent.h"

#include "ink/CentreLine.h"
#include "ink/OutlinePolygon.h"
#include "ink/StoredInk.h"
#include "platform/text/PageTextLayout.h"
#include "platform/text/TextDocument.h"
#include "textboxes/TextBoxMetrics.h"
#include "values/ColorStrings.h"
#include "values/RecordAngles.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QTextDocument>
#include <QTransform>

#include <cmath>
#include <numbers>
#include <span>

namespace annotations {

namespace {

using persistence::Annotation;

constexpr int kLargestKeptPath = 16384;

std::optional<QColor> colorFrom(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return values::colorFromString(*text);
}

// Vector content is relative to the record's origin and drawn at its stored scale, as the canvas's
// shape layers show it.
void paintPlaced(const Annotation &a, QPainter &painter, const QRectF &R, const VectorContent &content)
{
    painter.translate(R.topLeft());
    painter.scale(scaleX(a), scaleY(a));
    paintVectorContent(painter, content);
}

bool drawsOnPixels(const QPainter &painter)
{
    return painter.paintEngine()->type() == QPaintEngine::Raster;
}

// Fills an ink polygon already placed on the page (placeInkPolygon) through the painter's own transform,
// leaving the painter as it was.
void fillInkPolygon(QPainter &painter, std::span<const QPointF> polygon, const QColor &color)
{
    if (polygon.size() < 3)
        return;
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(polygon.data(), int(polygon.size()), Qt::WindingFill);
    painter.setBrush(brush);
    painter.setPen(pen);
}

// The colour ink is filled with: its own, else the painter's brush colour, faded by its opacity.
QColor inkColor(const std::optional<QColor> &color, float opacity, const QPainter &painter)
{
    QColor fill = color.value_or(painter.brush().color());
    fill.setAlphaF(fill.alphaF() * opacity);
    return fill;
}

}  // namespace

void drawInkKind(const Annotation &a, QPainter &painter, const QRectF &R, const DrawOptions &)
{
    if (const auto content = inkContent(a))
        paintPlaced(a, painter, R, *content);
}

QTransform inkPlacement(const Annotation &a, const QRectF &R)
{
    QTransform placement(scaleX(a), 0, 0, scaleY(a), 0, 0);
    const double degrees = values::recordRadians(rotationAngle(a)) * 180 / std::numbers::pi;
    if (degrees != 0)
        placement *= QTransform().rotate(degrees);
    placement *= QTransform::fromTranslate(R.x(), R.y());
    return placement;
}

void placeInkPolygon(std::vector<QPointF> &polygon, const QTransform &placement)
{
    if (placement.type() == QTransform::TxNone)
        return;
    if (placement.type() == QTransform::TxTranslate) {
        const QPointF offset(placement.dx(), placement.dy());
        for (QPointF &point : polygon)
            point += offset;
        return;
    }
    for (QPointF &point : polygon)
        point = placement.map(point);
}

namespace {

// Devices that write the drawing down as PDF content rather than turning it into pixels.
bool writesPDF(const QPainter &painter)
{
    const QPaintEngine::Type type = painter.paintEngine()->type();
    return type == QPaintEngine::Pdf || type == QPaintEngine::User;
}

// What a stroke's drawing reads of its record: its outline, its samples where it is drawn into a PDF
// (drawpointsWanted), colour and placement (inkPlacement).
struct BeautyInkStroke {
    QByteArray drawpaths;
    QByteArray drawpoints;
    std::optional<QColor> color;
    float opacity = 1;
    QTransform placement;
};

BeautyInkStroke beautyInkStroke(const Annotation &a, const QRectF &R, bool drawpointsWanted)
{
    BeautyInkStroke stroke;
    stroke.drawpaths = a.drawpaths().value_or(QByteArray());
    if (drawpointsWanted)
        stroke.drawpoints = a.drawpoints().value_or(QByteArray());
    stroke.color = colorFrom(a.color());
    stroke.opacity = a.opacity().value_or(1.0f);
    stroke.placement = inkPlacement(a, R);
    return stroke;
}

// Into a PDF, a stroke whose samples give back its outline is written as its centre line stroked with a
// round pen, which looks the same in a fraction of the numbers (ink::centreLineOfStoredInk). A stroke
// whose width changes becomes several stroked pieces that overlap at their ends: only where it is opaque
// and painted over what lies below, so that the overlaps do not show. False where the outline is to be
// filled instead.
bool strokeCentreLine(const BeautyInkStroke &stroke, const QColor &color, QPainter &painter)
{
    if (stroke.drawpoints.isEmpty() || !writesPDF(painter))
        return false;
    const std::optional<std::vector<ink::CentreLinePiece>> pieces =
        ink::centreLineOfStoredInk(stroke.drawpoints, stroke.drawpaths);
    if (!pieces)
        return false;
    const bool overlapsShow = color.alphaF() < 1 || painter.opacity() < 1 ||
                              painter.compositionMode() != QPainter::CompositionMode_SourceOver;
    if (pieces->size() > 1 && overlapsShow)
        return false;
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    const QTransform before = painter.worldTransform();
    painter.setWorldTransform(stroke.placement * before);
    painter.setBrush(Qt::NoBrush);
    for (const ink::CentreLinePiece &piece : *pieces) {
        painter.setPen(QPen(color, piece.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(piece.path);
    }
    painter.setWorldTransform(before);
    painter.setBrush(brush);
    painter.setPen(pen);
    return true;
}

// Ink is drawn for every stroke on every page picture. On pixel devices, where a filled path would be
// flattened by the painter anyway, it is filled as its outline flattened for the scale it is drawn at, in
// storage kept for the next stroke; on other devices (PDF, pictures, the export's vector drawing), which
// keep the curves, and for outlines a polygon does not stand in for (ink::buildOutlinePolygon), as its
// path. Only the painter's transform, pen and brush change, and they are put back instead of saving and
// restoring the whole state.
void paintBeautyInkStroke(const BeautyInkStroke &stroke, QPainter &painter)
{
    const QColor color = inkColor(stroke.color, stroke.opacity, painter);
    if (drawsOnPixels(painter)) {
        const std::optional<double> tolerance = ink::outlineTolerance(stroke.placement * painter.deviceTransform());
        thread_local std::vector<QPointF> polygon;
        if (tolerance && ink::buildOutlinePolygonFromDrawPaths(polygon, stroke.drawpaths, *tolerance)) {
            placeInkPolygon(polygon, stroke.placement);
            fillInkPolygon(painter, polygon, color);
            return;
        }
    }
    if (strokeCentreLine(stroke, color, painter))
        return;
    thread_local QPainterPath path;
    if (!ink::buildBezierPathFromDrawPaths(path, stroke.drawpaths))
        return;
    const QTransform before = painter.worldTransform();
    painter.setWorldTransform(stroke.placement * before);
    painter.fillPath(path, color);
    painter.setWorldTransform(before);
    // A rare huge stroke does not keep its storage. Nor does a stroke drawn by an engine of our own,
    // which may keep the path it was given (the export's vector drawing does): clearing the shared
    // path for the next stroke would copy it first.
    if (path.elementCount() > kLargestKeptPath || painter.paintEngine()->type() == QPaintEngine::User)
        path = QPainterPath();
}

}  // namespace

void drawBeautyInkKind(const Annotation &a, QPainter &painter, const QRectF &R, const DrawOptions &)
{
    paintBeautyInkStroke(beautyInkStroke(a, R, writesPDF(painter)), painter);
}

std::function<void(QPainter &)> detachBeautyInkKind(const Annotation &a, const QRectF &R, const DrawOptions &)
{
    // Detached drawings are drawn into the export's pages.
    return [stroke = beautyInkStroke(a, R, true)](QPainter &painter) { paintBeautyInkStroke(stroke, painter); };
}

void drawShapeKind(const Annotation &a, QPainter &painter, const QRectF &R, const DrawOptions &)
{
    if (const auto content = shapeContent(a))
        paintPlaced(a, painter, R, *content);
}

// As the canvas's text box shows it: the background over the whole box, the text in page units inset by
// the box padding, in the record's font where the text names none.
void drawFreeTextKind(const Annotation &a, QPainter &painter, const QRectF &R, const DrawOptions &)
{
    if (!a.contents())
        return;
    const text::AttributedString string = attributedText(a);
    if (const auto background = colorFrom(a.overlaycolor()))
        painter.fillRect(R, *background);
    QTextDocument document;
    const QFont font = textboxes::freeTextDefaultFont(a.fontName(), a.fontSize()).value_or(painter.font());
    text::setDocumentText(document, string, font);
    text::layOutInPageUnits(document, textboxes::freeTextBoxPadding);
    document.setTextWidth(R.width());
    painter.translate(R.topLeft());
    // Text of no colour of its own is black on the page in either look of the window: the document
    // would otherwise take the application palette's text colour, which is light in the dark look.
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&painter, context);
}

void drawImageKind(const Annotation &a, QPainter &painter, const QRectF &R, const DrawOptions &options)
{
    QImage picture;
    if (options.thumbnail)
        picture = options.thumbnailSource ? options.thumbnailSource(a) : storedThumbnailImage(a);
    else if (const auto data = a.image())
        picture = decodePicture(*data);
    if (!picture.isNull())
        painter.drawImage(R, picture);
}

void drawWidgetKind(const Annotation &a, QPainter &painter, const QRectF &R, const DrawOptions &options)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn pages show a list box's chosen row marked, as its appearance in the file does.
    FormFieldLook look = formFieldLook(a);
    look.topIndex = options.listTopIndex;
    look.chosenValues = options.listSelection;
    paintFormField(painter, look, R, options.liveFields, true);
}

// The outline fills the stored bounds, unscaled by the record's scale, as the canvas's layer does.
void drawCustomStampKind(const Annotation &a, QPainter &painter, const QRectF &R, const DrawOptions &)
{
    const double sx = scaleX(a), sy = scaleY(a);
    std::optional<QSizeF> extent;
    if (std::isfinite(sx) && std::isfinite(sy) && sx != 0 && sy != 0)
        extent = QSizeF(R.width() / std::abs(sx), R.height() / std::abs(sy));
    painter.translate(R.topLeft());
    painter.scale(sx, sy);
    paintStamp(painter, stampLook(a.caption(), colorFrom(a.color()), a.capitalized(), a.boxStyle(),
                                  a.fontSize().value_or(12.0f), extent));
}

DetachedDrawing detachedDrawing(const Annotation &a, const DrawOptions &options)
{
    const AnnotationKindRow &row = kindRow(annotationKind(a));
    if (!row.draw || !row.detach || !row.placesItself)
        return {};
    std::function<void(QPainter &)> paint = row.detach(a, boundRect(a), options);
    return [paint = std::move(paint), multiply = options.multiply](QPainter &painter) {
        const QPainter::CompositionMode composition = painter.compositionMode();
        if (multiply)
            painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        paint(painter);
        painter.setCompositionMode(composition);
    };
}

void drawInContext(const Annotation &a, QPainter &painter, const DrawOptions &options)
{
    // Ink a drawing of many records flattened ahead (PreparedInk) is filled without reading the record
    // again, as drawBeautyInkKind would fill it.
    if (options.preparedInk && drawsOnPixels(painter)) {
        if (const PreparedInk::Stroke *stroke = options.preparedInk->strokeFor(a, painter.deviceTransform())) {
            const QPainter::CompositionMode composition = painter.compositionMode();
            if (options.multiply)
                painter.setCompositionMode(QPainter::CompositionMode_Multiply);
            fillInkPolygon(painter, *stroke->polygon, inkColor(stroke->color, stroke->opacity, painter));
            painter.setCompositionMode(composition);
            return;
        }
    }
    const AnnotationKindRow &row = kindRow(annotationKind(a));
    if (!row.draw)
        return;
    const QRectF R = boundRect(a);
    const QPainter::CompositionMode composition = painter.compositionMode();
    if (options.multiply)
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    if (row.placesItself) {
        row.draw(a, painter, R, options);
        painter.setCompositionMode(composition);
        return;
    }
    const double degrees = values::recordRadians(rotationAngle(a)) * 180 / std::numbers::pi;
    painter.save();
    painter.translate(R.topLeft());
    painter.rotate(degrees);
    painter.translate(-R.topLeft());
    if (row.fadedByOpacity)
        painter.setOpacity(painter.opacity() * a.opacity().value_or(1.0f));
    row.draw(a, painter, R, options);
    painter.restore();
    painter.setCompositionMode(composition);
}

}  // namespace annotations
