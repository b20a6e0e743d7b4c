/*
 * Prepares poppler once per process: the first caller installs a message handler that ignores its
 * input and draws a tiny built-in page, while concurrent callers wait until both steps are done.
 */
#include "platform/pdf/PopplerSetup_p.h"

#include <poppler/qt6/poppler-qt6.h>

#include <QByteArray>
#include <QImage>
#include <QVariant>

#include <memory>
#include <mutex>

namespace pdf {

namespace {

void discardPopplerMessage(const QString &, const QVariant &)
{
}

// A document of one empty page a point wide, without a cross-reference table (poppler rebuilds it).
constexpr char kTinyDocument[] = "%PDF-1.4\n"
                                 "1 0 obj <</Type /Catalog /Pages 2 0 R>> endobj\n"
                                 "2 0 obj <</Type /Pages /Kids [3 0 R] /Count 1>> endobj\n"
                                 "3 0 obj <</Type /Page /Parent 2 0 R /MediaBox [0 0 1 1]>> endobj\n"
                                 "trailer <</Root 1 0 R>>\n"
                                 "%%EOF\n";

void drawTinyPage()
{
    // Wraps the array without copying it, which its static storage permits; the subtraction leaves
    // out the literal's terminating NUL.
    const std::unique_ptr<Poppler::Document> document =
        Poppler::Document::loadFromData(QByteArray::fromRawData(kTinyDocument, sizeof kTinyDocument - 1));
    if (!document)
        return;
    // At 72 dpi the one-point page is a single pixel; the image itself is discarded.
    if (const std::unique_ptr<Poppler::Page> page = document->page(0))
        (void)page->renderToImage(72.0, 72.0);
}

}  // namespace

void preparePoppler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Installed before the drawing, so messages about the tiny document are dropped too.
        Poppler::setDebugErrorFunction(discardPopplerMessage, QVariant());
        drawTinyPage();
    });
}

}  // namespace pdf
