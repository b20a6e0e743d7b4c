/*
 * Draws annotations with QPainter and packs such drawings as one-page PDFs. pdfAnnotation() copies
 * the annotation's values and adds appearanceDrawing(), which sets up the coordinates and runs
 * draw() through onePageDrawing; drawWithBox() runs the same draw() directly on a page's painter.
 * The frames given to draw() have y upwards, so images, shapes and text go through flipped().
 * pendingOnePageDrawing tries a vector device first and falls back to QPdfWriter, so a drawing
 * callback can run twice and must paint the same both times.
 */
#include "annotations/pdf/PDFAnnotationClasses.h"

#include "annotations/ImageData.h"

#include "forms/WidgetLayout.h"
#include "platform/pdf/VectorDrawing.h"
#include "platform/text/PageTextLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>

namespace annotations {

namespace {

constexpr double kTemporaryAlpha = 0.2;

// Draws into `frame` (y upwards) with a painter turned y downwards, the frame's top-left at the origin.
void flipped(QPainter &painter, const QRectF &frame, const std::function<void(const QRectF &)> &draw)
{
    painter.save();
    // With y upwards the top edge lies at top() + height. For a frame (10, 20, 100, 50), the local
    // point (0, 0) lands on (10, 70) and (0, 50) on (10, 20).
    painter.translate(frame.left(), frame.top() + frame.height());
    painter.scale(1, -1);
    draw(QRectF(QPointF(0, 0), frame.size()));
    painter.restore();
}

}  // namespace

QByteArray onePageDrawing(const QSizeF &size, const std::function<void(QPainter &)> &draw)
{
    return pendingOnePageDrawing(size, draw).finish();
}

// A drawing holds either vector parts or finished bytes. One whose size was refused holds neither
// and gives an empty array.
QByteArray PendingDrawing::finish() const
{
    return m_vectors ? m_vectors->pdf() : m_finished;
}

void PendingDrawing::pack()
{
    // Content that cannot be compressed is laid in as it is.
    if (m_vectors)
        (void)m_vectors->compress();
}

pdf::Result<void> PendingDrawing::overlay(pdf::Document &document, int pageIndex) const
{
    return m_vectors ? document.overlayPage(pageIndex, *m_vectors) : document.overlayPage(pageIndex, m_finished);
}

pdf::Result<void> PendingDrawing::overlay(pdf::Document &document, int pageIndex,
                                          const pdf::PageGeometry &geometry) const
{
    return m_vectors ? document.overlayPage(pageIndex, *m_vectors, geometry) : document.overlayPage(pageIndex, m_finished);
}

PendingDrawing pendingOnePageDrawing(const QSizeF &size, const std::function<void(QPainter &)> &draw)
{
    PendingDrawing pending;
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes;
    // infinity needs the separate test.
    if (!(size.width() > 0 && size.height() > 0) || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        return pending;
    // Plain vector drawings (ink, shapes) go the fast way; the rest is drawn again with QPdfWriter.
    {
        pdf::VectorDrawing vectors(size);
        vectors.setPathNumbers(pdf::VectorDrawing::PathNumbers::Later);
        QPainter painter(&vectors);
        draw(painter);
        painter.end();
        // Can only be asked after drawing, since the device learns what it is given while the
        // callback paints.
        if (vectors.isSupported()) {
            pending.m_vectors = vectors.takeParts();
            return pending;
        }
    }
    // The page is a whole number of points, rounded up and at least 1, and the painter is scaled
    // to fill it: a drawing 100.2 wide gets a page of 101 and is stretched by 101 / 100.2.
    const QSize page(std::max(1, int(std::ceil(size.width()))), std::max(1, int(std::ceil(size.height()))));
    QBuffer buffer(&pending.m_finished);
    buffer.open(QIODevice::WriteOnly);
    {
        // The enclosing block ends the painter and then the writer, which completes the PDF in
        // m_finished before it is returned.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(page, QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 72 dots per inch one painter unit is one point.
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(page.width() / size.width(), page.height() / size.height());
        draw(painter);
    }
    return pending;
}

IMyAnnotation::IMyAnnotation(const QRectF &bounds, const QString &subtype)
{
    values.subtype = subtype;
    values.rect = bounds;
}

IMyAnnotation::~IMyAnnotation() = default;

QRectF IMyAnnotation::pageBounds(pdf::PageBox box) const
{
    if (!page)
        return {};
    return box == pdf::PageBox::Media ? page->mediaBox : page->cropBox;
}

void IMyAnnotation::applyPageRotation(pdf::PageBox box, QPainter &painter) const
{
    if (!page)
        return;
    // The last painter call acts on a point first: the box is moved to the origin, then shifted,
    // then turned. For a 600 x 800 box at 90, the corner (0, 0) goes to (-600, 0) and on to (0,
    // 600), while (600, 800) ends at (800, 0), so the box fills 800 x 600 from the origin. Any
    // rotation not listed counts as unturned.
    const QRectF b = pageBounds(box);
    switch (page->rotation) {
    case 90:
        painter.rotate(-90);
        painter.translate(-b.width(), 0);
        break;
    case 180:
        painter.rotate(180);
        painter.translate(-b.width(), -b.height());
        break;
    case 270:
        painter.rotate(90);
        painter.translate(0, -b.height());
        break;
    default:
        break;
    }
    painter.translate(-b.x(), -b.y());
}

void IMyAnnotation::drawWithBox(pdf::PageBox box, QPainter &painter)
{
    painter.save();
    applyPageRotation(box, painter);
    if (page) {
        painter.setClipRect(pageBounds(box), Qt::IntersectClip);
        if (!hasOwnDrawing()) {
            painter.restore();
            return;
        }
    }
    draw(painter, bounds());
    // Handed over only after draw(), so this pass still used the earlier bounds, and then cleared
    // so that it is applied once. The early return above leaves it pending.
    if (!tempBound.isNull()) {
        setBounds(tempBound);
        tempBound = QRectF();
    }
    painter.restore();
}

// Paints nothing; it only replaces a border width of zero or less by 1 and leaves an unset one
// unset.
void IMyAnnotation::draw(QPainter &painter, const QRectF &frame)
{
    (void)painter;
    (void)frame;
    if (values.borderWidth && !(*values.borderWidth > 0))
        values.borderWidth = 1;
}

QByteArray IMyAnnotation::appearanceDrawing()
{
    if (!hasOwnDrawing())
        return {};
    const QRectF b = bounds();
    return onePageDrawing(b.size(), [&](QPainter &painter) {
        // The bounds in PDF space (y upwards) fill the page.
        painter.translate(0, b.height());
        painter.scale(1, -1);
        // For bounds (10, 20, 100, 50), the lower left corner (10, 20) lands on (0, 50) and the
        // upper left (10, 70) on (0, 0) of the page.
        painter.translate(-b.left(), -b.top());
        QRectF frame = b;
        if (page && page->rotation != 0) {
            // Shown upright on the turned page: an upright frame of the size as shown, turned into the
            // bounds the way the page turns.
            pdf::PageGeometry turn;
            turn.mediaBox = b;
            turn.cropBox = b;
            turn.rotation = page->rotation;
            // In Qt's products the left factor applies first: a point goes from the upright frame
            // into the bounds, then on to the page. Multiplying by the current transform keeps the
            // steps above and the scale the QPdfWriter fallback has set.
            painter.setWorldTransform(turn.uprightTransform().inverted() * painter.worldTransform());
            frame = QRectF(QPointF(0, 0), turn.displayedMediaSize());
        }
        draw(painter, frame);
    });
}

pdf::Annotation IMyAnnotation::pdfAnnotation()
{
    pdf::Annotation result = values;
    result.appearanceDrawing = appearanceDrawing();
    return result;
}

void IStampAnnotation::draw(QPainter &painter, const QRectF &frame)
{
    // The record's thumbnail first, then the drawing, then the image.
    const QImage thumbnail = annotation ? storedThumbnailImage(*annotation) : QImage();
    const QImage &picture = thumbnail.isNull() ? image : thumbnail;
    const bool useDrawing = thumbnail.isNull() && drawing;
    if (!useDrawing && picture.isNull())
        return;
    painter.save();
    if (isTempAnnotation)
        painter.setOpacity(kTemporaryAlpha);
    // The callback paints straight into the frame with y upwards. An image has its first row at
    // the top and would come out upside down without flipped().
    if (useDrawing)
        drawing(painter, frame);
    else
        flipped(painter, frame, [&](const QRectF &r) { painter.drawImage(r, picture); });
    painter.restore();
}

std::optional<MyCustomShape> IShapeAnnotation::decodedShape() const
{
    if (values.contents.isEmpty())
        return std::nullopt;
    // With this option a character outside the Base64 alphabet gives an empty result instead of
    // being skipped, so ordinary text in contents is not decoded as a shape.
    const QByteArray data = QByteArray::fromBase64(values.contents.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (data.isEmpty())
        return std::nullopt;
    return MyCustomShape::fromArchivedData(data);
}

void IShapeAnnotation::draw(QPainter &painter, const QRectF &frame)
{
    std::optional<MyCustomShape> shape = decodedShape();
    if (!shape)
        return;
    painter.save();
    if (isTempAnnotation)
        painter.setOpacity(kTemporaryAlpha);
    // Colours and stroke size come from the annotation's values and replace those in the archive.
    // The size is cut to a whole number, so 2.7 becomes 2.
    shape->strokeColor = values.color.value_or(QColor(Qt::black));
    shape->overlayColor = values.interiorColor.value_or(QColor(Qt::transparent));
    shape->strokeSize = values.borderWidth ? int(*values.borderWidth) : 1;
    flipped(painter, frame, [&](const QRectF &r) {
        const double s = shape->strokeSize;
        // Inset by the stroke size so that the outline stays within the frame: 100 x 50 with a
        // stroke of 2 leaves 96 x 46 at (2, 2). The frame is set before buildPath() so that the
        // path is made for it.
        shape->frame = r.adjusted(s, s, -s, -s);
        shape->buildPath();
        shape->draw(painter);
    });
    painter.restore();
}

void IBeautifulDrawingAnnotation::draw(QPainter &painter, const QRectF &frame)
{
    const QColor color = values.color.value_or(QColor(Qt::black));
    painter.save();
    // Without an image even an unfinished or temporary stroke falls through to the path.
    if ((strokeInProgress || isTempAnnotation) && !image.isNull()) {
        const double a = isTempAnnotation ? kTemporaryAlpha : color.alphaF();
        if (a < 0.99) {
            painter.setCompositionMode(QPainter::CompositionMode_Overlay);
            painter.setOpacity(a);
        }
        flipped(painter, frame, [&](const QRectF &r) { painter.drawImage(r, image); });
    } else if (mergedBezierPath) {
        // The path is relative to the frame's corner with the smallest x and y and already has y
        // upwards, so it is moved but not flipped.
        painter.translate(frame.topLeft());
        painter.fillPath(*mergedBezierPath, color);
    }
    painter.restore();
}

void IFreeTextAnnotation::draw(QPainter &painter, const QRectF &frame)
{
    painter.save();
    if (isTempAnnotation)
        painter.setOpacity(kTemporaryAlpha);
    if (values.color && values.color->alpha() > 0)
        painter.fillRect(frame, *values.color);
    const pdf::DefaultAppearance appearance = values.defaultAppearance.value_or(pdf::DefaultAppearance{});
    // An empty font name or a size of zero or less is passed as nothing, leaving the choice to
    // fieldFont.
    const QFont font = forms::fieldFont(appearance.fontName.isEmpty() ? std::nullopt : std::optional(appearance.fontName),
                                        appearance.fontSize > 0 ? std::optional(appearance.fontSize) : std::nullopt);
    flipped(painter, frame, [&](const QRectF &r) {
        QTextDocument document;
        document.setDefaultFont(font);
        QTextOption option;
        option.setAlignment(values.quadding == 1 ? Qt::AlignHCenter : values.quadding == 2 ? Qt::AlignRight : Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document.setDefaultTextOption(option);
        // Sized as the page's own text: a 12-point font 12 units high.
        text::layOutInPageUnits(document, 0);
        document.setPlainText(values.contents);
        // Gives the lines a width to wrap at; centred and right-aligned text needs it as well.
        document.setTextWidth(r.width());
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, appearance.color.value_or(QColor(Qt::black)));
        context.clip = r;
        // The context's clip only lets the layout skip what lies outside; the painter's clip is
        // what cuts off text running past the frame.
        painter.setClipRect(r, Qt::IntersectClip);
        document.documentLayout()->draw(&painter, context);
    });
    painter.restore();
}

}  // namespace annotations
