/*
 * Turns the bytes of a picked file into a PDF of pages to add. The file name's extension picks the
 * path, and without text recognition a readable PDF comes back byte for byte while a picture is
 * wrapped in a page. With recognition both paths meet in textPagesPdf, which takes page pictures
 * and builds the PDF with their text. An empty result stands for unreadable input as well as for a
 * cancel.
 */
#include "pages/views/AddedPages.h"

#include "library/ScanPdf.h"
#include "platform/pdf/Document.h"

#include <QFileInfo>
#include <QImage>

namespace pages {

namespace {

// Without a flag the work cannot be cancelled.
bool isCancelled(const std::atomic<bool> *cancelled)
{
    return cancelled && cancelled->load();
}

std::optional<QByteArray> textPagesPdf(QList<library::OcrPage> pages, const std::atomic<bool> *cancelled,
                                       const std::function<void(int, int)> &recognised)
{
    const int total = int(pages.size());
    if (recognised)
        recognised(0, total);
    // Several pages at once, one engine per core. A recognition cancelled half-way gives up, which
    // would otherwise pass for a page without text.
    if (isCancelled(cancelled) || !library::recognizeOcrPages(pages, cancelled, recognised) || isCancelled(cancelled))
        return std::nullopt;
    return library::buildTextPdf(pages);
}

}  // namespace

std::optional<QByteArray> addedPagesPdf(const QByteArray &bytes, const QString &fileName, bool recognizeText,
                                        const std::atomic<bool> *cancelled, QStringList *unrecognisable,
                                        std::chrono::milliseconds pageBudget,
                                        const std::function<void(int, int)> &recognised)
{
    if (isPdfFileName(fileName)) {
        // Opened only to find out whether the bytes are a readable PDF; the document itself is
        // dropped.
        if (!pdf::Document::fromBytes(bytes))
            return std::nullopt;
        if (!recognizeText)
            return bytes;
        std::optional<QList<library::OcrPage>> rendered = library::renderPdfPagesForRecognition(bytes, cancelled, unrecognisable, pageBudget);
        if (!rendered)
            return std::nullopt;
        return textPagesPdf(*rendered, cancelled, recognised);
    }
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return std::nullopt;
    if (!recognizeText)
        return library::buildPicturePdf({image});
    // A picture is recognised as a list of one page, so its progress starts at (0, 1).
    return textPagesPdf({library::OcrPage{image, std::nullopt, std::nullopt}}, cancelled, recognised);
}

bool isPdfFileName(const QString &fileName)
{
    // Only what follows the last dot counts: "scan.PDF" is a PDF, "scan.pdf.png" a picture.
    return QFileInfo(fileName).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0;
}

// Gives an empty array when the document cannot be written.
QByteArray blankPagePdf(double width, double height)
{
    pdf::Document document = pdf::Document::createEmpty();
    (void)document.appendBlankPage(QSizeF(width, height));
    pdf::Result<QByteArray> bytes = document.toBytes();
    return bytes ? bytes.value() : QByteArray();
}

}  // namespace pages
