/*
 * Makes PDF bytes from page images by two routes: pictures painted one per page, or recognised
 * pages handed to the searchable PDF builder. For a picked PDF, the pages are first drawn into
 * OcrPage records whose scale ties pixels to points; the reading resolution and the final page
 * size both derive from it. Recognition must run before the text PDF is built, because it fills in
 * the results that step reads.
 */
#include "library/ScanPdf.h"

#include "platform/ocr/PageRecognition.h"
#include "platform/ocr/SearchablePdf.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/GuardedRender.h"
#include "platform/pdf/PageRenderer.h"
#include "platform/pdf/DefaultPageSize.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace library {

QSizeF picturePageSize(const QSize &imagePixels)
{
    const double width = imagePixels.width();
    const double height = imagePixels.height();
    if (width <= kMaximumPictureSide && height <= kMaximumPictureSide)
        return {width, height};
    // The smaller factor wins so that both sides fit: 2048 by 1536 pixels gives 0.5 and 0.67,
    // hence a page of 1024 by 768 points.
    const double factor = std::min(kMaximumPictureSide / width, kMaximumPictureSide / height);
    return {width * factor, height * factor};
}

std::optional<QByteArray> buildPicturePdf(const QList<QImage> &images)
{
    if (images.isEmpty())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, so the same `size` serves for the page
    // and for the drawing rectangle; zero margins put the origin at the page's corner.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    for (int i = 0; i < images.size(); ++i) {
        const QSizeF size = picturePageSize(images[i].size());
        // Set before begin() or newPage(), since a size applies from the next page started.
        // ExactMatch keeps the picture's own size instead of snapping to a near standard one.
        writer.setPageSize(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch));
        if (i == 0) {
            if (!painter.begin(&writer))
                return std::nullopt;
        } else {
            writer.newPage();
        }
        painter.drawImage(QRectF(QPointF(0, 0), size), images[i]);
    }
    // Ending the painter completes the document in the buffer, so `bytes` is whole only after
    // this.
    painter.end();
    return bytes;
}

QSizeF textPageSize(const OcrPage &page)
{
    // Undoes the rendering scale: 1224 pixels at scale 2 return to 612 points. The test for a
    // positive scale also keeps the division from meeting zero.
    if (page.scale && *page.scale > 0)
        return QSizeF(page.image.width() / *page.scale, page.image.height() / *page.scale);
    return {pdf::kDefaultPageWidth, pdf::kDefaultPageHeight};
}

int recognitionResolution(const OcrPage &page)
{
    if (page.scale && *page.scale > 0)
        return qRound(72 * *page.scale);
    return ocr::assumedResolution(page.image);
}

bool recognizeOcrPages(QList<OcrPage> &pages, const std::atomic<bool> *cancelled,
                       const std::function<void(int, int)> &done)
{
    // Maps each submitted image back to its page: if page 1 of 0, 1, 2 already has a result, this
    // holds 0 and 2, and the second answer goes to page 2.
    QList<int> waiting;
    QList<ocr::PageImage> images;
    for (int i = 0; i < pages.size(); ++i) {
        if (pages[i].result)
            continue;
        waiting.append(i);
        images.append({pages[i].image, recognitionResolution(pages[i])});
    }
    ocr::RecognitionOptions options;
    options.cancelled = cancelled;
    const auto recognised = ocr::recognizePages(images, options, 0, done);
    // Results are stored only after this check, so a cancelled run leaves `pages` unchanged.
    if (!recognised)
        return false;
    for (int k = 0; k < waiting.size(); ++k)
        pages[waiting[k]].result = (*recognised)[k];
    return true;
}

std::optional<QByteArray> buildTextPdf(const QList<OcrPage> &pages)
{
    QList<ocr::ScannedPage> scanned;
    for (const auto &page : pages) {
        // A turn of 90 or 270 swaps the sides, so 612 by 792 becomes 792 by 612; a page without a
        // scale keeps its default size.
        QSizeF size = textPageSize(page);
        // A page of a picked PDF read turned a quarter is shown upright, on a page turned alike.
        if (page.scale && page.result && page.result->turn % 180 == 90)
            size.transpose();
        scanned.append({page.image, size, page.result});
    }
    return ocr::buildSearchablePdf(scanned);
}

std::optional<QList<OcrPage>> renderPdfPagesForRecognition(const QByteArray &bytes, const std::atomic<bool> *cancelled,
                                                           QStringList *unrecognisable,
                                                           std::chrono::milliseconds pageBudget)
{
    // The bytes are opened twice: the document supplies page count and sizes, the renderer draws.
    // If either fails to open, there is no result.
    auto opened = pdf::Document::fromBytes(bytes);
    if (!opened)
        return std::nullopt;
    auto first = pdf::PageRenderer::fromBytes(bytes);
    if (!first)
        return std::nullopt;
    auto renderer = std::make_shared<const pdf::PageRenderer>(std::move(first).value());
    const int count = std::min(kMaximumRecognitionPages, opened.value().pageCount());
    QList<OcrPage> pages;
    for (int i = 0; i < count; ++i) {
        if (cancelled && cancelled->load())
            return std::nullopt;
        const auto geometry = opened.value().pageGeometry(i);
        const QSizeF size = geometry ? geometry.value().displayedMediaSize() : QSizeF(pdf::kDefaultPageWidth, pdf::kDefaultPageHeight);
        // Width alone decides: a page 612 points wide is drawn 1224 pixels wide, one of 1200
        // points stays at 1200.
        const double scale = size.width() < 1000 ? 2 : 1;
        // A drawing given up still holds its renderer until poppler returns: the next pages get their own.
        if (renderer && renderer.use_count() > 1) {
            // If reopening fails, the renderer stays null, and this page and the later ones become
            // placeholders.
            auto reopened = pdf::PageRenderer::fromBytes(bytes);
            renderer = reopened ? std::make_shared<const pdf::PageRenderer>(std::move(reopened).value()) : nullptr;
        }
        const pdf::RenderLimits limits{pageBudget, cancelled};
        pdf::Result<QImage> picture =
            renderer ? pdf::renderGuarded(renderer, i, scale, pdf::PageBox::Media, limits)
                     : pdf::Result<QImage>(pdf::Error{pdf::Error::Code::RenderFailed, QString()});
        // Cancelling is the one drawing failure that ends the whole run; the others cost only
        // their page.
        if (!picture && picture.error().code == pdf::Error::Code::Cancelled)
            return std::nullopt;
        if (!picture && unrecognisable) {
            const QString why = picture.error().code == pdf::Error::Code::TimedOut
                                    ? QStringLiteral("it took too long to draw and was given up.")
                                    : QStringLiteral("it could not be drawn.");
            unrecognisable->append(QStringLiteral("Page %1 cannot be recognised: %2").arg(i + 1).arg(why));
        }
        OcrPage page;
        page.image = picture ? picture.value() : pdf::PageRenderer::placeholder(size, scale);
        // With ratio 1 the image's logical size equals its pixel size, and the scale is carried by
        // `page.scale` alone.
        page.image.setDevicePixelRatio(1);
        page.scale = scale;
        pages.append(page);
    }
    return pages;
}

QString scanDocumentName(const QString &prefix, const QDateTime &when, const QLocale &locale)
{
    // AP switches the hour to the 12-hour clock, so 14:07 ends the name as "2 07 PM" in an English
    // locale.
    return prefix + locale.toString(when, QStringLiteral("MM, dd yyyy h mm AP"));
}

}  // namespace library
