#include "thumbnails/PageThumbnail.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/DrawInContext.h"
#include "annotations/AnnotationValues.h"
#include "annotations/PageDecoration.h"
#include "persistence/entities/Note.h"
#include "platform/foundation/WorkScheduler.h"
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
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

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

// The page raster drawn on a worker while the caller draws the records. Whoever comes first draws it:
// when no worker has taken it by the time the caller needs it, the caller draws it itself, so a
// thumbnail made inside scheduled work never waits for a free worker.
class RasterInBackground {
public:
    explicit RasterInBackground(std::function<std::optional<QImage>()> draw) : m_state(std::make_shared<State>())
    {
        m_state->draw = std::move(draw);
        foundation::WorkScheduler::shared().run(foundation::WorkPriority::Thumbnails, QString(),
                                                [state = m_state](const std::atomic<bool> &) {
                                                    if (state->claimed.exchange(true))
                                                        return;
                                                    std::optional<QImage> image = state->draw();
                                                    std::lock_guard lock(state->mutex);
                                                    state->image = std::move(image);
                                                    state->done = true;
                                                    state->finished.notify_all();
                                                });
    }
    RasterInBackground(const RasterInBackground &) = delete;
    RasterInBackground &operator=(const RasterInBackground &) = delete;
    // Waits when a worker draws it, so the caller's limits it reads stay alive until then.
    ~RasterInBackground() { (void)take(); }

    std::optional<QImage> take()
    {
        if (m_taken)
            return std::nullopt;
        m_taken = true;
        if (!m_state->claimed.exchange(true))
            return m_state->draw();
        std::unique_lock lock(m_state->mutex);
        m_state->finished.wait(lock, [&] { return m_state->done; });
        return std::move(m_state->image);
    }

private:
    struct State {
        std::atomic<bool> claimed{false};
        std::function<std::optional<QImage>()> draw;
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;                 // guarded by mutex
        std::optional<QImage> image;       // guarded by mutex
    };
    std::shared_ptr<State> m_state;
    bool m_taken = false;
};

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
    const int documentIndex = options.documentPageIndex.value_or(pageIndex);
    if (options.documentPageIndex && !options.layout)
        return std::nullopt;
    if (!context || pageIndex < 0 || documentIndex < 0 || documentIndex >= document.pageCount() ||
        !(std::isfinite(scale) && scale > 0))
        return std::nullopt;

    const pdf::NoteLayout ownLayout = options.layout ? pdf::NoteLayout() : pdf::NoteLayout::of(document);
    const pdf::NoteLayout &layout = options.layout ? *options.layout : ownLayout;
    if (pageIndex >= layout.pageCount())
        return std::nullopt;
    const PagePlacement placement{layout, pageIndex, documentIndex};
    const QRectF slot = placement.rect();
    const QSizeF size = slot.size();
    const bool readable = layout.isReadable(pageIndex);
    const std::optional<QSize> pixels = outputPixels(size, scale);
    if (!pixels)
        return std::nullopt;
    // The page's upright copy is made before the markup below changes the page's annotations, which
    // the raster leaves out anyway; the document stays on this thread. A page that cannot be read is a
    // placeholder in its slot.
    const double factor = pageRasterFactor(size, scale);
    std::optional<QByteArray> upright;
    if (readable) {
        if (pdf::Result<QByteArray> bytes = uprightPageBytes(document, documentIndex))
            upright = std::move(bytes).value();
    }
    RasterInBackground raster([upright = std::move(upright), size, factor, limits = options.limits] {
        return pageRaster(upright, size, factor, limits);
    });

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

    // The records are drawn on a layer of their own meanwhile, laid over the page and its watermark below.
    QImage records(*pixels, QImage::Format_ARGB32_Premultiplied);
    records.setDevicePixelRatio(kScreenScale);
    records.fill(Qt::transparent);
    {
        QPainter painter(&records);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        const AnnotationList kept = shownInDrawingOrder(fetched);
        painter.setTransform(layout.noteToPage(pageIndex), true);
        annotations::DrawOptions drawing;
        drawing.thumbnail = true;
        drawing.liveFields = false;
        for (const auto &annotation : kept) {
            if (isDrawable(*annotation) && !isMarkup(*annotation))
                annotations::drawInContext(*annotation, painter, drawing);
        }
    }

    std::optional<QImage> page = raster.take();
    if (!page)
        return std::nullopt;
    if (readable) {
        QPainter markupPainter(&*page);
        markupPainter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        markup.drawMarkup(document, placement, markupPainter, factor);
    }

    QImage image(*pixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(kScreenScale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.save();
    painter.scale(scale, scale);
    painter.drawImage(QRectF(QPointF(0, 0), size), *page);
    if (options.decoration) {
        painter.save();
        options.decoration->decoratePage(note, pageIndex, painter, size);
        painter.restore();
    }
    painter.restore();
    painter.drawImage(QPointF(0, 0), records);
    painter.end();
    return image;
}

}  // namespace thumbnails
