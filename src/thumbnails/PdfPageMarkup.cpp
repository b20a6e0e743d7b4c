/*
 * Turns annotation records into PDF annotations on a page and paints the appearances of those
 * annotations with a QPainter. The document's page is the only state between the calls: clearPage
 * empties it, addMarkup adds one record at a time, and drawMarkup paints whatever the page then
 * holds. Clearing therefore has to come before adding, or older annotations are painted too.
 */
#include "thumbnails/PdfPageMarkup.h"

#include "annotations/pdf/PDFAnnotationExport.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/PageRenderer.h"

#include <QTransform>

#include <algorithm>

namespace thumbnails {

namespace {

// An appearance may reach beyond the page, but a picture far larger than the page's is not drawn.
constexpr qint64 kAppearancePixelsPerPagePixel = 4;

// From a point of an appearance picture (points, y downwards, origin at the rectangle's upper-left
// corner) to the page's user space.
QTransform appearanceToUserSpace(const QRectF &rect)
{
    // Flips the y axis and moves the origin, giving (left + x, top + height - y). For a rectangle
    // at (100, 200) of size 50 x 20, picture point (0, 0) lands on (100, 220) and (0, 20) on (100,
    // 200).
    return QTransform(1, 0, 0, -1, rect.left(), rect.top() + rect.height());
}

}  // namespace

void PdfPageMarkup::clearPage(pdf::Document &document, const PagePlacement &page)
{
    const pdf::Result<std::vector<pdf::Annotation>> present = document.annotations(page.documentIndex());
    if (!present || present.value().empty())
        return;
    // The positions are collected first and removed in one call, so they all refer to the same
    // state of the page.
    std::vector<int> positions;
    for (const pdf::Annotation &annotation : present.value())
        positions.push_back(annotation.indexOnPage);
    (void)document.removeAnnotations(page.documentIndex(), positions);
}

void PdfPageMarkup::addMarkup(const persistence::Annotation &record, pdf::Document &document,
                              const PagePlacement &page)
{
    if (!page.layout.isReadable(page.pageIndex))
        return;
    const auto placement = annotations::PDFPagePlacement::of(page.layout, page.pageIndex);
    std::optional<pdf::Annotation> made = annotations::makePDFAnnotation(record, document, placement);
    if (!made)
        return;
    // Only a missing colour is replaced, by a fully transparent one.
    if (!made->color)
        made->color = QColor(0, 0, 0, 0);
    (void)document.addAnnotation(page.documentIndex(), *made);
}

void PdfPageMarkup::drawMarkup(const pdf::Document &document, const PagePlacement &page, QPainter &painter,
                               double pixelsPerPoint)
{
    if (!page.layout.isReadable(page.pageIndex))
        return;
    const pdf::Result<std::vector<pdf::Annotation>> present = document.annotations(page.documentIndex());
    if (!present)
        return;
    const QSizeF shown = page.rect().size();
    const QTransform userSpaceToPage = page.layout.userSpaceToPage(page.pageIndex);
    // A page of 612 x 792 points at 4 pixels per point has 2448 x 3168 = 7,755,264 pixels, so an
    // appearance may have 31,021,056 unless the renderer's own maximum is lower. The floor of 1
    // keeps the cap above zero when a side truncates to 0 pixels.
    const qint64 pagePixels = qint64(shown.width() * pixelsPerPoint) * qint64(shown.height() * pixelsPerPoint);
    const qint64 cap = std::min(pdf::PageRenderer::kMaximumPixels,
                                std::max<qint64>(pagePixels, 1) * kAppearancePixelsPerPagePixel);
    for (const pdf::Annotation &annotation : present.value()) {
        if (annotation.rect.isEmpty())
            continue;
        const pdf::Result<QImage> picture =
            document.renderAnnotationAppearance(page.documentIndex(), annotation.indexOnPage, pixelsPerPoint, cap);
        if (!picture)
            continue;
        painter.save();
        // Qt applies the left factor first: picture to user space, then user space to page, then
        // the transform the painter already had. The surrounding save and restore keep this and
        // the blend mode from reaching the next annotation.
        painter.setTransform(appearanceToUserSpace(annotation.rect) * userSpaceToPage, true);
        if (annotation.subtype == QLatin1String("Highlight"))
            painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        // The target is in points, so the picture is scaled to the annotation's rectangle whatever
        // its pixel size.
        painter.drawImage(QRectF(QPointF(0, 0), annotation.rect.size()), picture.value());
        painter.restore();
    }
}

}  // namespace thumbnails
