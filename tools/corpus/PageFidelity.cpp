/*
 * Renders page 1 of two PDFs the same way, then counts the pixels that differ. A document that
 * fails to load, is locked or has no pages gives a null image, which becomes an empty result, not
 * a score.
 */
#include "PageFidelity.h"

#include <poppler/qt6/poppler-qt6.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdlib>
#include <memory>

namespace corpus {

namespace {

// Page 1 as a viewer shows it, annotations and form fields included; null when it cannot be drawn.
QImage firstPage(const QByteArray &bytes)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    if (!document || document->isLocked() || document->numPages() < 1)
        return {};
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return {};
    // One 32-bit layout for both pictures lets the comparison read scan lines as QRgb; a null
    // render stays null.
    return page->renderToImage(72, 72).convertToFormat(QImage::Format_RGB32);
}

bool differs(QRgb a, QRgb b)
{
    // Strict and per channel: a red gap of 32 passes, 33 counts.
    return std::abs(qRed(a) - qRed(b)) > kFidelityTolerance || std::abs(qGreen(a) - qGreen(b)) > kFidelityTolerance ||
           std::abs(qBlue(a) - qBlue(b)) > kFidelityTolerance;
}

}  // namespace

std::optional<double> firstPageDifference(const QByteArray &original, const QByteArray &exported)
{
    const QImage before = firstPage(original);
    const QImage after = firstPage(exported);
    if (before.isNull() || after.isNull())
        return std::nullopt;
    // Done before the size check, so pages of unequal size are saved too.
    if (const QString folder = qEnvironmentVariable("CORPUS_PICTURES"); !folder.isEmpty()) {
        before.save(QDir(folder).filePath(QStringLiteral("original.png")));
        after.save(QDir(folder).filePath(QStringLiteral("export.png")));
        QFile file(QDir(folder).filePath(QStringLiteral("export.pdf")));
        if (file.open(QIODevice::WriteOnly))
            file.write(exported);
    }
    // The loop indexes both images by the first one's width and height, so sizes must match from
    // here on.
    if (before.size() != after.size())
        return 1.0;
    qint64 differing = 0;
    for (int y = 0; y < before.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(before.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(after.constScanLine(y));
        for (int x = 0; x < before.width(); ++x)
            differing += differs(a[x], b[x]);
    }
    // For 612 by 792 pixels, 4847 differing out of 484704 gives about 0.01.
    return double(differing) / (double(before.width()) * before.height());
}

}  // namespace corpus
