/*
 * Builds a PDF in two steps: first the pictures are painted onto their pages, then the finished
 * bytes are opened again and the recognised words laid over them as invisible text. Both steps
 * take their geometry from picturePlacement, which is what keeps words and picture aligned. A page
 * whose text cannot be added gives up the whole document rather than returning part of it.
 */
#include "platform/ocr/SearchablePdf.h"

#include "platform/pdf/Document.h"
#include "platform/pdf/InvisibleText.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace ocr {

namespace {

bool usableSize(const QSizeF &size)
{
    // Without the finite tests an infinite side would pass the comparison with zero.
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 && size.height() > 0;
}

std::vector<pdf::InvisibleTextLine> linesOnPage(const RecognizedPage &text, const QSize &imagePixels,
                                                const QRectF &placement)
{
    std::vector<pdf::InvisibleTextLine> lines;
    if (imagePixels.isEmpty())
        return lines;
    // Pixels to points: a 1700 by 2200 image filling a 612 by 792 page scales by 0.36, so a box
    // starting 850 pixels in lands at 306.
    const double sx = placement.width() / imagePixels.width();
    const double sy = placement.height() / imagePixels.height();
    const auto map = [&](const QRectF &box) {
        return QRectF(placement.left() + box.left() * sx, placement.top() + box.top() * sy, box.width() * sx,
                      box.height() * sy);
    };
    for (const auto &line : text.lines) {
        pdf::InvisibleTextLine out;
        // The line's height is that of its words, which is where the picture shows them.
        QRectF wordsBox;
        for (const auto &word : line.words) {
            out.words.push_back({word.text, map(word.box)});
            wordsBox = wordsBox.united(map(word.box));
        }
        if (out.words.empty())
            continue;
        out.box = wordsBox;
        lines.push_back(std::move(out));
    }
    return lines;
}

// The picture as its text was read: turned upright when recognition turned it.
QImage shownPicture(const ScannedPage &page)
{
    if (!page.text || page.text->turn == 0 || page.image.isNull())
        return page.image;
    return page.image.transformed(QTransform().rotate(page.text->turn));
}

}  // namespace

QRectF picturePlacement(const QSize &imagePixels, const QSizeF &pageSize)
{
    if (imagePixels.isEmpty() || !usableSize(pageSize))
        return QRectF(QPointF(0, 0), pageSize);
    // The smaller ratio fits the whole picture in without distortion: 1000 by 1000 pixels on a 612
    // by 792 page take 0.612 and sit 90 points from the top.
    const double factor = std::min(pageSize.width() / imagePixels.width(), pageSize.height() / imagePixels.height());
    const QSizeF shown(imagePixels.width() * factor, imagePixels.height() * factor);
    return QRectF(QPointF((pageSize.width() - shown.width()) / 2, (pageSize.height() - shown.height()) / 2), shown);
}

std::optional<QByteArray> buildSearchablePdf(const QList<ScannedPage> &pages)
{
    if (pages.isEmpty())
        return std::nullopt;
    for (const auto &page : pages)
        if (!usableSize(page.pageSize))
            return std::nullopt;
    QByteArray pictures;
    {
        QBuffer buffer(&pictures);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one painter unit is one point, so page sizes serve as coordinates
        // unchanged.
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        for (int i = 0; i < pages.size(); ++i) {
            // Has to come before the page is opened, since a writer's page size applies from the
            // next page on.
            writer.setPageSize(QPageSize(pages[i].pageSize, QPageSize::Point, QString(), QPageSize::ExactMatch));
            if (i == 0) {
                if (!painter.begin(&writer))
                    return std::nullopt;
            } else {
                // begin() has already opened the first page; a call for that one too would leave a
                // blank page in front.
                writer.newPage();
            }
            painter.fillRect(QRectF(QPointF(0, 0), pages[i].pageSize), Qt::white);
            const QImage picture = shownPicture(pages[i]);
            if (!picture.isNull())
                painter.drawImage(picturePlacement(picture.size(), pages[i].pageSize), picture);
        }
        // Completes the PDF in the buffer, so the bytes may be read only after this.
        painter.end();
    }
    auto document = pdf::Document::fromBytes(pictures, pdf::Document::Origin::OwnCopy);
    // Text is added by page index, so the counts have to agree.
    if (!document || document.value().pageCount() != pages.size())
        return std::nullopt;
    for (int i = 0; i < pages.size(); ++i) {
        if (!pages[i].text)
            continue;
        // imageSize already describes the turned picture; the fallback turns the picture itself to
        // get the matching size.
        const QSize shown =
            pages[i].text->imageSize.isEmpty() ? shownPicture(pages[i]).size() : pages[i].text->imageSize;
        const QRectF placement = picturePlacement(shown, pages[i].pageSize);
        if (!document.value().addInvisibleText(i, linesOnPage(*pages[i].text, shown, placement)))
            return std::nullopt;
    }
    auto bytes = document.value().toBytes();
    if (!bytes)
        return std::nullopt;
    return bytes.value();
}

}  // namespace ocr
