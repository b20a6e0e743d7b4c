#pragma once

// A text PDF made by code for the canvas tests: numbered pages of lines of text, some pages in
// landscape, so that tiles, page placement and screenshots can be checked against known content.

#include "platform/canvas/CanvasDocument.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/NoteLayout.h"
#include "support/HandWrittenPdf.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace canvasfixtures {

// `pages` pages; every `landscapeEvery`-th page (from page 1) is A4 landscape, the others US Letter.
inline QByteArray makeTextPdf(int pages, int landscapeEvery = 0)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    auto sizeOf = [&](int page) {
        return landscapeEvery > 0 && page % landscapeEvery == landscapeEvery - 1
                   ? QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF())
                   : QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
    };
    writer.setPageLayout(sizeOf(0));
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) {
            writer.setPageLayout(sizeOf(page));
            writer.newPage();
        }
        const QSizeF size = sizeOf(page).fullRectPoints().size();
        painter.setPen(QColor(30, 60, 160));
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 28, QFont::Bold));
        painter.drawText(QPointF(50, 80), QStringLiteral("Page %1").arg(page + 1));
        painter.setPen(Qt::black);
        painter.setFont(QFont(QStringLiteral("DejaVu Serif"), 10));
        for (double y = 120; y < size.height() - 50; y += 14)
            painter.drawText(QPointF(50, y), QStringLiteral("Line %1 of page %2: the quick brown fox jumps over the lazy dog.")
                                                 .arg(int((y - 120) / 14) + 1)
                                                 .arg(page + 1));
        painter.setPen(QPen(QColor(200, 40, 40), 2));
        painter.drawRect(QRectF(20, 20, size.width() - 40, size.height() - 40));
    }
    painter.end();
    return bytes;
}

// A PDF of square pages of `side` points, one per content stream given, written out by hand (no PDF
// library in these tests), with a correct cross-reference table.
inline QByteArray makeContentPdf(const QList<QByteArray> &contents, int side = 300)
{
    QList<QByteArray> objects;
    QByteArray kids;
    const int count = int(contents.size());
    for (int i = 0; i < count; ++i)
        kids += QByteArray::number(3 + 2 * i) + " 0 R ";
    objects.append("<< /Type /Catalog /Pages 2 0 R >>");
    objects.append("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + " >>");
    for (int i = 0; i < count; ++i) {
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(side) + " " +
                       QByteArray::number(side) + "] /Resources << >> /Contents " +
                       QByteArray::number(4 + 2 * i) + " 0 R >>");
        objects.append("<< /Length " + QByteArray::number(contents[i].size()) + " >>\nstream\n" +
                       contents[i] + "\nendstream");
    }
    return testpdf::assemblePdf(objects);
}

// A content stream of nothing but numbers: poppler parses it for a long while (over a second in the
// sanitizer build) without reaching an operator, where it would check its time budget.
inline QByteArray garbageContent(int numbers = 100'000)
{
    QByteArray content;
    content.reserve(qsizetype(numbers) * 2);
    for (int i = 0; i < numbers; ++i)
        content += "1 ";
    return content;
}

// The whole document shown on the canvas under the token.
inline std::shared_ptr<const canvas::CanvasDocument> canvasDocument(const QByteArray &bytes, const QString &token)
{
    pdf::Result<pdf::Document> document = pdf::Document::fromBytes(bytes);
    if (!document)
        return nullptr;
    return std::make_shared<const canvas::CanvasDocument>(
        canvas::CanvasDocument::fromBytes(token, pdf::NoteLayout::of(document.value()), bytes));
}

}  // namespace canvasfixtures
