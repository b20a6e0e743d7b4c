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

using testpdf::garbageContent;
using testpdf::makeContentPdf;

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
