#include "thumbnails/PageThumbnail.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/DrawInContext.h"
#include "annotations/AnnotationValues.h"
#include "annotations/PageDecoration.h"
#include "annotations/PreparedInk.h"
#include "annotations/pdf/KeptWidgetAppearance.h"
#include "persistence/entities/Note.h"
#include "platform/foundation/ClaimableWork.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/GuardedRender.h"
#include "platform/store/ManagedObjectContext.h"
#include "thumbnails/BandFetch.h"
#include "thumbnails/PageMarkup.h"
#include "thumbnails/PdfPageMarkup.h"
#include "thumbnails/ThumbnailVisibility.h"

#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>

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

// The page's media box redrawn upright as the one page of a document of its own (its annotations and
// form fields left out), made on the calling thread, which owns the document.
pdf::Result<QByteArray> uprightPageBytes(const pdf::Document &document, int index)
{
    const pdf::Result<pdf::PageGeometry> geometry = document.pageGeometry(index);
    if (!geometry)
        return geometry.error();
    pdf::Document single = pdf::Document::createEmpty();
    if (pdf::Result<void> appended = single.appendRedrawnPage(document, index, geometry.value().displayedMediaSize());
        !appended)
        return appended.error();
    return single.toBytes();
}

// The page raster at the factor from uprightPageBytes; the placeholder when there are no bytes, they
// cannot be drawn or the drawing overran its budget (given up from outside poppler, which may be
// stuck parsing a content stream), none when the drawing was cancelled.
std::optional<QImage> pageRaster(const std::optional<QByteArray> &upright, const QSizeF &size, double factor,
                                 const pdf::RenderLimits &limits)
{
    if (upright) {
        if (pdf::Result<pdf::PageRenderer> opened = pdf::PageRenderer::fromBytes(*upright, 1)) {
            const auto renderer = std::make_shared<const pdf::PageRenderer>(std::move(opened).value());
            pdf::Result<QImage> image = pdf::renderGuarded(renderer, 0, factor, pdf::PageBox::Crop, limits);
            if (image)
                return std::move(image).value();
            if (image.error().code == pdf::Error::Code::Cancelled)
                return std::nullopt;
        }
    }
    QImage placeholder = pdf::PageRenderer::placeholder(size, factor);
    if (placeholder.isNull())
        return std::nullopt;
    return placeholder;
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

namespace {

// One thumbnail between its two steps: its page raster started on a worker and its records drawn, then
// the raster taken and everything laid together. Both steps run on the queue of the note's context.
class PreparedThumbnail {
public:
    // None when the picture cannot be made (see pageThumbnailImage).
    static std::unique_ptr<PreparedThumbnail> prepare(const persistence::Note &note, pdf::Document &document,
                                                      int pageIndex, int documentIndex, double scale,
                                                      const ThumbnailOptions &options, const pdf::NoteLayout &layout)
    {
        store::ManagedObjectContext *context = note.managedObjectContext();
        if (!context || pageIndex < 0 || documentIndex < 0 || documentIndex >= document.pageCount() ||
            !(std::isfinite(scale) && scale > 0) || pageIndex >= layout.pageCount())
            return nullptr;
        const PagePlacement placement{layout, pageIndex, documentIndex};
        const QSizeF size = placement.rect().size();
        const std::optional<QSize> pixels = outputPixels(size, scale);
        if (!pixels)
            return nullptr;
        auto prepared = std::unique_ptr<PreparedThumbnail>(
            new PreparedThumbnail(note, document, placement, scale, options, *pixels));
        prepared->collectRecords(*context);
        return prepared;
    }

    std::optional<QImage> finish()
    {
        // The records are drawn while the page raster may still be drawing on a worker: onto a clear
        // layer laid over the page afterwards, which gives the same picture, as each record paints over
        // what lies below it. A record multiplying with the page needs the page below it: then
        // everything is drawn onto the page once it is there.
        std::optional<QImage> layer;
        const bool multiplies =
            std::any_of(m_records.begin(), m_records.end(), [](const Record &record) { return record.multiply; });
        if ((m_decorated || !m_records.empty()) && !multiplies) {
            layer = QImage(m_pixels, QImage::Format_ARGB32_Premultiplied);
            layer->setDevicePixelRatio(kScreenScale);
            layer->fill(Qt::transparent);
            QPainter painter(&*layer);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            painter.scale(m_scale, m_scale);
            drawOverPage(painter);
        }
        std::optional<QImage> page = m_raster->take();
        if (!page)
            return std::nullopt;
        if (m_readable) {
            // A painter takes a picture's device pixel ratio only when it is 1 or more, and the small
            // pictures' rasters have less than one pixel per point: points are mapped to the raster's
            // pixels by hand, whatever its resolution.
            const double ratio = page->devicePixelRatio();
            page->setDevicePixelRatio(1);
            {
                QPainter markupPainter(&*page);
                markupPainter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
                markupPainter.scale(ratio, ratio);
                markup().drawMarkup(m_document, m_placement, markupPainter, m_factor);
            }
            page->setDevicePixelRatio(ratio);
        }
        // A raster drawn opaque at the output's own size is the picture itself; otherwise it is drawn
        // scaled onto a white one. Fresh pictures are costly to fill, so none is made that is not needed.
        QImage image;
        const bool asIs = page->size() == m_pixels && page->format() == QImage::Format_RGB32;
        if (asIs) {
            image = std::move(*page);
            image.setDevicePixelRatio(kScreenScale);
        } else {
            image = QImage(m_pixels, QImage::Format_RGB32);
            image.setDevicePixelRatio(kScreenScale);
            image.fill(Qt::white);
        }
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(m_scale, m_scale);
        if (!asIs)
            painter.drawImage(QRectF(QPointF(0, 0), m_size), *page);
        if (layer) {
            painter.resetTransform();
            painter.drawImage(QPointF(0, 0), *layer);
        } else {
            drawOverPage(painter);
        }
        painter.end();
        return image;
    }

private:
    PreparedThumbnail(const persistence::Note &note, pdf::Document &document, const PagePlacement &placement,
                      double scale, const ThumbnailOptions &options, const QSize &pixels)
        : m_note(note), m_document(document), m_placement(placement), m_size(placement.rect().size()),
          m_scale(scale), m_pixels(pixels), m_readable(placement.layout.isReadable(placement.pageIndex)),
          m_factor(options.rasterFactor ? *options.rasterFactor : pageRasterFactor(m_size, scale)),
          m_markup(options.markup), m_decoration(options.decoration),
          m_decorated(m_decoration && m_decoration->decoratesPage(note, placement.pageIndex))
    {
        // The page's upright copy is made before the markup changes the page's annotations, which the
        // raster leaves out anyway; the document stays on this thread. A page that cannot be read is a
        // placeholder in its slot.
        std::optional<QByteArray> upright;
        if (m_readable) {
            if (pdf::Result<QByteArray> bytes = uprightPageBytes(document, placement.documentIndex()))
                upright = std::move(bytes).value();
        }
        // The page raster drawn on a worker while the records are drawn here.
        m_raster = std::make_unique<foundation::ClaimableWork<std::optional<QImage>>>(
            foundation::WorkPriority::Thumbnails, [upright = std::move(upright), size = m_size, factor = m_factor, limits = options.limits] {
                return pageRaster(upright, size, factor, limits);
            });
    }

    PageMarkup &markup() { return m_markup ? *m_markup : m_pdfMarkup; }

    // The records on the page are read now, and the markup among them goes into the page.
    void collectRecords(store::ManagedObjectContext &context)
    {
        const QRectF slot = m_placement.rect();
        // Markup lives in the PDF page, which a page that cannot be read does not have.
        if (m_readable)
            markup().clearPage(m_document, m_placement);
        const AnnotationList fetched = annotationsInBand(m_note, context, slot.top(), slot.bottom());
        for (const auto &annotation : fetched) {
            if (m_readable && isDrawable(*annotation) && isMarkup(*annotation))
                markup().addMarkup(*annotation, m_document, m_placement);
        }
        for (const auto &annotation : shownInDrawingOrder(fetched)) {
            if (isDrawable(*annotation) && !isMarkup(*annotation))
                m_records.push_back({annotation, annotations::paintsWithMultiply(*annotation),
                                     annotations::fileListSelection(*annotation)});
        }
    }

    // The watermark, then the other records; the painter is scaled to the page's points.
    void drawOverPage(QPainter &painter)
    {
        if (m_decorated) {
            painter.save();
            m_decoration->decoratePage(m_note, m_placement.pageIndex, painter, m_size);
            painter.restore();
        }
        painter.save();
        painter.setTransform(m_placement.layout.noteToPage(m_placement.pageIndex), true);
        std::vector<const persistence::Annotation *> drawn;
        drawn.reserve(m_records.size());
        for (const Record &record : m_records)
            drawn.push_back(record.annotation.get());
        annotations::PreparedInk prepared(std::move(drawn), painter, foundation::WorkPriority::Thumbnails);
        annotations::DrawOptions drawing;
        drawing.thumbnail = true;
        drawing.liveFields = false;
        drawing.preparedInk = &prepared;
        for (const Record &record : m_records) {
            drawing.multiply = record.multiply;
            drawing.listSelection = record.listSelection;
            annotations::drawInContext(*record.annotation, painter, drawing);
        }
        painter.restore();
    }

    const persistence::Note &m_note;
    pdf::Document &m_document;
    PagePlacement m_placement;
    QSizeF m_size;
    double m_scale;
    QSize m_pixels;
    bool m_readable;
    double m_factor;
    PageMarkup *m_markup;
    PdfPageMarkup m_pdfMarkup;
    annotations::PageDecoration *m_decoration;
    bool m_decorated;  // the decoration draws over this page
    // The records drawn over the page, in drawing order, with whether each multiplies with what is below
    // and the rows a list box's file chose.
    struct Record {
        std::shared_ptr<persistence::Annotation> annotation;
        bool multiply = false;
        QStringList listSelection;
    };
    std::vector<Record> m_records;
    std::unique_ptr<foundation::ClaimableWork<std::optional<QImage>>> m_raster;
};

}  // namespace

std::optional<QImage> pageThumbnailImage(const persistence::Note &note, pdf::Document &document, int pageIndex,
                                         double scale, const ThumbnailOptions &options)
{
    if (options.documentPageIndex && !options.layout)
        return std::nullopt;
    const pdf::NoteLayout ownLayout = options.layout ? pdf::NoteLayout() : pdf::NoteLayout::of(document);
    const pdf::NoteLayout &layout = options.layout ? *options.layout : ownLayout;
    std::unique_ptr<PreparedThumbnail> prepared = PreparedThumbnail::prepare(
        note, document, pageIndex, options.documentPageIndex.value_or(pageIndex), scale, options, layout);
    return prepared ? prepared->finish() : std::nullopt;
}

std::vector<std::optional<QImage>> pageThumbnailImages(const persistence::Note &note,
                                                       const std::vector<ThumbnailPage> &pages, double scale,
                                                       const pdf::NoteLayout &layout, const ThumbnailOptions &options)
{
    std::vector<std::unique_ptr<PreparedThumbnail>> prepared;
    prepared.reserve(pages.size());
    for (const ThumbnailPage &page : pages) {
        prepared.push_back(page.document ? PreparedThumbnail::prepare(note, *page.document, page.pageIndex,
                                                                      page.documentPageIndex, scale, options, layout)
                                         : nullptr);
    }
    std::vector<std::optional<QImage>> images;
    images.reserve(pages.size());
    for (auto &thumbnail : prepared)
        images.push_back(thumbnail ? thumbnail->finish() : std::nullopt);
    return images;
}

}  // namespace thumbnails
