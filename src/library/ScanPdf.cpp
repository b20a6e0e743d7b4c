#include "library/ScanPdf.h"

#include "platform/pdf/Annotation.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/GuardedRender.h"
#include "platform/pdf/PageRenderer.h"
#include "platform/pdf/DefaultPageSize.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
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
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    for (int i = 0; i < images.size(); ++i) {
        const QSizeF size = picturePageSize(images[i].size());
        writer.setPageSize(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch));
        if (i == 0) {
            if (!painter.begin(&writer))
                return std::nullopt;
        } else {
            writer.newPage();
        }
        painter.drawImage(QRectF(QPointF(0, 0), size), images[i]);
    }
    painter.end();
    return bytes;
}

QSizeF textPageSize(const OcrPage &page)
{
    if (page.scale && *page.scale > 0)
        return QSizeF(page.image.width() / *page.scale, page.image.height() / *page.scale);
    return {pdf::kDefaultPageWidth, pdf::kDefaultPageHeight};
}

double recognizedTextFontSize(const QString &text, const QSizeF &pageSize)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(12);
    const QFontMetricsF metrics(font);
    const double measured = metrics
                                .boundingRect(QRectF(0, 0, std::max(1.0, pageSize.width() - 60), 99999),
                                              Qt::TextWordWrap, text)
                                .height();
    const double available = pageSize.height() - 80;
    if (measured <= available || measured <= 0)
        return 12;
    return std::max(3.0, available * 12 / measured);
}

std::optional<QByteArray> buildTextPdf(const QList<OcrPage> &pages)
{
    if (pages.isEmpty())
        return std::nullopt;
    auto document = pdf::Document::createEmpty();
    for (int i = 0; i < pages.size(); ++i) {
        const QSizeF size = textPageSize(pages[i]);
        if (!document.appendBlankPage(size))
            return std::nullopt;
        const QString text = pages[i].result.value_or(QString());
        pdf::Annotation box;
        box.subtype = QStringLiteral("FreeText");
        box.rect = QRectF(30, 30, size.width() - 60, size.height() - 60);
        box.contents = text;
        box.defaultAppearance = pdf::DefaultAppearance{QStringLiteral("Helv"), recognizedTextFontSize(text, size),
                                                       QColor(Qt::black)};
        if (!document.addAnnotation(i, box))
            return std::nullopt;
    }
    auto bytes = document.toBytes();
    if (!bytes)
        return std::nullopt;
    return bytes.value();
}

std::optional<QList<OcrPage>> renderPdfPagesForRecognition(const QByteArray &bytes, const std::atomic<bool> *cancelled,
                                                           QStringList *unrecognisable,
                                                           std::chrono::milliseconds pageBudget)
{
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
        const double scale = size.width() < 1000 ? 2 : 1;
        // A drawing given up still holds its renderer until poppler returns: the next pages get their own.
        if (renderer && renderer.use_count() > 1) {
            auto reopened = pdf::PageRenderer::fromBytes(bytes);
            renderer = reopened ? std::make_shared<const pdf::PageRenderer>(std::move(reopened).value()) : nullptr;
        }
        const pdf::RenderLimits limits{pageBudget, cancelled};
        pdf::Result<QImage> picture =
            renderer ? pdf::renderGuarded(renderer, i, scale, pdf::PageBox::Media, limits)
                     : pdf::Result<QImage>(pdf::Error{pdf::Error::Code::RenderFailed, QString()});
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
        page.image.setDevicePixelRatio(1);
        page.scale = scale;
        pages.append(page);
    }
    return pages;
}

QString scanDocumentName(const QString &prefix, const QDateTime &when, const QLocale &locale)
{
    return prefix + locale.toString(when, QStringLiteral("MM, dd yyyy h mm AP"));
}

}  // namespace library
