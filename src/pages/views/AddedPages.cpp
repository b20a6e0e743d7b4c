#include "pages/views/AddedPages.h"

#include "library/ScanPdf.h"
#include "library/TextRecognizer.h"
#include "platform/pdf/Document.h"

#include <QFileInfo>
#include <QImage>

namespace pages {

namespace {

std::optional<QByteArray> textPagesPdf(QList<library::OcrPage> recognised, const std::atomic<bool> *cancelled)
{
    for (library::OcrPage &page : recognised) {
        if (cancelled && cancelled->load())
            return std::nullopt;
        page.result = library::recognizeText(page.image, cancelled).value_or(QString());
    }
    return library::buildTextPdf(recognised);
}

}  // namespace

std::optional<QByteArray> addedPagesPdf(const QByteArray &bytes, const QString &fileName, bool recognizeText,
                                        const std::atomic<bool> *cancelled, QStringList *unrecognisable,
                                        std::chrono::milliseconds pageBudget)
{
    const bool isPdf = QFileInfo(fileName).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0;
    if (isPdf) {
        if (!pdf::Document::fromBytes(bytes))
            return std::nullopt;
        if (!recognizeText)
            return bytes;
        std::optional<QList<library::OcrPage>> rendered = library::renderPdfPagesForRecognition(bytes, cancelled, unrecognisable, pageBudget);
        if (!rendered)
            return std::nullopt;
        return textPagesPdf(*rendered, cancelled);
    }
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return std::nullopt;
    if (!recognizeText)
        return library::buildPicturePdf({image});
    return textPagesPdf({library::OcrPage{image, std::nullopt, std::nullopt}}, cancelled);
}

QByteArray blankPagePdf(double width, double height)
{
    pdf::Document document = pdf::Document::createEmpty();
    (void)document.appendBlankPage(QSizeF(width, height));
    pdf::Result<QByteArray> bytes = document.toBytes();
    return bytes ? bytes.value() : QByteArray();
}

}  // namespace pages
