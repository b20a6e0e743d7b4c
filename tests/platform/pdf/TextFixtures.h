#pragma once

// Text PDFs made by code for the page text tests: lines of text placed on pages by QPdfWriter, pages
// turned afterwards through qpdf. Header-only so that other test folders can include it.

#include "platform/pdf/Document.h"

#include <QBuffer>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointF>
#include <QString>

#include <vector>

namespace fixtures {

struct TextLine {
    QPointF baseline;  // in points from the page's upper-left corner, y downwards
    QString text;
};

struct TextPage {
    std::vector<TextLine> lines;
    int rotation = 0;  // written as /Rotate when not 0
    QSizeF size = QSizeF(595, 842);
};

// Text in a 12-point sans font, one line per TextLine.
inline QByteArray makeTextPdf(const std::vector<TextPage> &pages, int pixelSize = 12)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setPageSize(QPageSize(pages.front().size, QPageSize::Point));
        QPainter painter(&writer);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixelSize);
        for (size_t p = 0; p < pages.size(); ++p) {
            if (p > 0) {
                writer.setPageSize(QPageSize(pages[p].size, QPageSize::Point));
                writer.newPage();
            }
            painter.setFont(font);
            for (const TextLine &line : pages[p].lines)
                painter.drawText(line.baseline, line.text);
        }
    }
    bool turned = false;
    for (const TextPage &page : pages)
        turned = turned || page.rotation != 0;
    if (!turned)
        return bytes;
    pdf::Result<pdf::Document> document = pdf::Document::fromBytes(bytes);
    if (!document)
        return {};
    for (size_t p = 0; p < pages.size(); ++p) {
        if (pages[p].rotation != 0 && !document.value().setPageRotation(int(p), pages[p].rotation))
            return {};
    }
    return document.value().toBytes().value();
}

// The two-column page of the selection tests: a left column of two paragraphs, a right column of one.
inline TextPage twoColumnPage(int rotation = 0)
{
    TextPage page;
    page.rotation = rotation;
    page.lines = {
        {{50, 100}, QStringLiteral("Left column opening line")},
        {{50, 115}, QStringLiteral("left second line here")},
        {{50, 160}, QStringLiteral("New paragraph left")},
        {{320, 100}, QStringLiteral("Right column top line")},
        {{320, 115}, QStringLiteral("right column second")},
    };
    return page;
}

}  // namespace fixtures
