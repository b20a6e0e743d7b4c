#include "thumbnails/PageThumbnail.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/DrawInContext.h"
#include "annotations/AnnotationValues.h"
#include "persistence/entities/Note.h"
#include "platform/pdf/Document.h"
#include "platform/store/ManagedObjectContext.h"
#include "thumbnails/BandFetch.h"
#include "thumbnails/PageMarkup.h"
#include "thumbnails/PdfPageMarkup.h"
#include "thumbnails/ThumbnailVisibility.h"

#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace thumbnails {

namespace {

// The output is drawn for screens of twice the point resolution.
constexpr double kScreenScale = 2;

using AnnotationList = QList<std::shared_ptr<persistence::Annotation>>;

bool isMarkup(const persistence::Annotation &annotation)
{
    return annotations::isMarkupKind(annotations::annotationKind(annotation));
}

bool isDrawable(const persistence::Annotation &annotation)
{
    return annotation.type().has_value() && !annotation.isDeleted();
}

std::optional<QSize> outputPixels(const QSizeF &points, double scale)
{
    const double width = std::ceil(points.width() * scale * kScreenScale - 1e-6);
    const double height = std::ceil(points.height() * scale * kScreenScale - 1e-6);
    if (!(width >= 1 && height >= 1) || width > pdf::PageRenderer::kMaximumSide ||
        height > pdf::PageRenderer::kMaximumSide || width * height > double(pdf::PageRenderer::kMaximumPixels))
        return std::nullopt;
    return QSize(int(width), int(height));
}

std::optional<QImage> placeholder(const QSizeF &size, double factor)
{
    QImage image = pdf::PageRenderer::placeholder(size, factor);
    if (image.isNull())
        return std::nullopt;
    return image;
}

// The page's media box at the factor, annotations and form fields hidden; the placeholder when it
// cannot be drawn, none when the drawing was cancelled. The page is drawn from its own single-page copy,
// so a large document is not written out for one page.
std::optional<QImage> pageRaster(const pdf::Document &document, int index, const QSizeF &size, double factor,
                                 const pdf::RenderLimits &limits)
{
    if (pdf::Result<QByteArray> bytes = document.singlePageBytes(index)) {
        if (pdf::Result<pdf::PageRenderer> renderer = pdf::PageRenderer::fromBytes(bytes.value())) {
            pdf::Result<QImage> image = renderer.value().render(0, factor, pdf::PageBox::Media, limits);
            if (image)
                return std::move(image).value();
            if (image.error().code == pdf::Error::Code::Cancelled)
                return std::nullopt;
        }
    }
    return placeholder(size, factor);
}

// The records the thumbnail shows, by drawing class; equal classes keep the fetched order (by `order`).
AnnotationList shownInDrawingOrder(const AnnotationList &fetched)
{
    std::vector<std::pair<int, std::shared_ptr<persistence::Annotation>>> keyed;
    keyed.reserve(size_t(fetched.size()));
    // The context keeps only the objects someone holds: holding each group once read spares reading it
    // again from the store for each of its members.
    QSet<std::shared_ptr<persistence::AnnotationGroup>> groups;
    for (const auto &annotation : fetched) {
        if (auto group = annotation->parent())
            groups.insert(std::move(group));
        if (annotationIsShownInThumbnail(*annotation))
            keyed.emplace_back(annotations::drawingOrderClass(annotations::annotationKind(*annotation),
                                                              annotations::brushName(*annotation)),
                               annotation);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    AnnotationList sorted;
    sorted.reserve(qsizetype(keyed.size()));
    for (auto &entry : keyed)
        sorted.append(std::move(entry.second));
    return sorted;
}

}  // namespace

double pageRasterFactor(const QSizeF &pageSize, double scale)
{
    const double longer = std::max(pageSize.width(), pageSize.height());
    double factor = 4;
    if (longer > 1000 || scale < 0.3)
        factor = 1;
    else if (scale < 0.6)
        factor = 2;
    if (longer * factor > kMaximumRasterSide)
        factor = kMaximumRasterSide / longer;
    return factor;
}

std::optional<QImage> pageThumbnailImage(const persistence::Note &note, pdf::Document &document, int pageIndex,
                                         double scale, const ThumbnailOptions &options)
{
    store::ManagedObjectContext *context = note.managedObjectContext();
    if (!context || pageIndex < 0 || pageIndex >= document.pageCount() || !(std::isfinite(scale) && scale > 0))
        return std::nullopt;

    const pdf::NoteLayout ownLayout = options.layout ? pdf::NoteLayout() : pdf::NoteLayout::of(document);
    const pdf::NoteLayout &layout = options.layout ? *options.layout : ownLayout;
    if (pageIndex >= layout.pageCount())
        return std::nullopt;
    const PagePlacement placement{layout, pageIndex};
    const QRectF slot = placement.rect();
    const QSizeF size = slot.size();
    const bool readable = layout.isReadable(pageIndex);
    const std::optional<QSize> pixels = outputPixels(size, scale);
    if (!pixels)
        return std::nullopt;
    PdfPageMarkup pdfMarkup;
    PageMarkup &markup = options.markup ? *options.markup : pdfMarkup;
    // Markup lives in the PDF page, which a page that cannot be read does not have.
    if (readable)
        markup.clearPage(document, placement);

    const AnnotationList fetched = annotationsInBand(note, *context, slot.top(), slot.bottom());
    for (const auto &annotation : fetched) {
        if (readable && isDrawable(*annotation) && isMarkup(*annotation))
            markup.addMarkup(*annotation, document, placement);
    }

    const double factor = pageRasterFactor(size, scale);
    std::optional<QImage> raster = readable ? pageRaster(document, pageIndex, size, factor, options.limits)
                                            : placeholder(size, factor);
    if (!raster)
        return std::nullopt;
    if (readable) {
        QPainter markupPainter(&*raster);
        markupPainter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        markup.drawMarkup(document, placement, markupPainter, factor);
    }

    QImage image(*pixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(kScreenScale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    painter.drawImage(QRectF(QPointF(0, 0), size), *raster);
    if (options.drawWatermark) {
        painter.save();
        options.drawWatermark(note.watermarkAll(), note.watermarkPages(), pageIndex, painter, size.width(),
                              size.height(), false);
        painter.restore();
    }

    const AnnotationList kept = shownInDrawingOrder(fetched);
    painter.setTransform(layout.noteToPage(pageIndex), true);
    annotations::DrawOptions drawing;
    drawing.thumbnail = true;
    drawing.liveFields = false;
    for (const auto &annotation : kept) {
        if (isDrawable(*annotation) && !isMarkup(*annotation))
            annotations::drawInContext(*annotation, painter, drawing);
    }
    painter.end();
    return image;
}

}  // namespace thumbnails
