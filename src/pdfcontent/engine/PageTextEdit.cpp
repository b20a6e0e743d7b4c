#include "pdfcontent/engine/PageTextEdit.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

namespace pdfcontent {

namespace {

QRectF displayedRectOf(const pdf::PageGeometry &geometry, const QRectF &pageRect)
{
    const QRectF upright = geometry.uprightTransform().mapRect(pageRect);
    const double height = geometry.displayedMediaSize().height();
    return QRectF(upright.left(), height - upright.bottom(), upright.width(), upright.height());
}

// Word-wrapped lines whose tops are lineHeight apart, the first at box's top; each paragraph's last line
// is not stretched when justified.
void drawLinesApart(QPainter &painter, const QString &text, const QFont &font, Qt::Alignment alignment,
                    const QRectF &box, double lineHeight)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    double top = 0;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font, painter.device());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.width());
            // The font's own leading is replaced: the line's extra height lies below its descent.
            line.setPosition(QPointF(0, top));
            top += lineHeight;
        }
        layout.endLayout();
        layout.draw(&painter, box.topLeft());
    }
}

}  // namespace

pdf::Result<ParagraphCut> cutParagraphOfPage(const pdf::Document &document, int pageIndex, const QRectF &pageRect,
                                             EmbeddedFontRegistry &fonts, const QString &text)
{
    pdf::Result<pdf::PageGeometry> geometry = document.pageGeometry(pageIndex);
    if (!geometry)
        return geometry.error();
    pdf::Result<QByteArray> original = document.singlePageBytes(pageIndex);
    if (!original)
        return original.error();
    pdf::Result<OnePageEdit> edit = OnePageEdit::open(original.value());
    if (!edit)
        return edit.error();
    pdf::Result<CutParagraph> look = edit.value().cutParagraph(pageRect);
    if (!look)
        return look.error();
    pdf::Result<QByteArray> cutPage = edit.value().toBytes();
    if (!cutPage)
        return cutPage.error();
    ParagraphCut cut;
    cut.cutPage = cutPage.value();
    cut.originalPage = original.value();
    cut.pageRect = pageRect;
    cut.displayedRect = displayedRectOf(geometry.value(), pageRect);
    cut.displayedSize = geometry.value().displayedMediaSize();
    cut.look = look.value();
    // The top line's baseline: the cut run whose origin shows highest on the displayed page.
    const double displayedHeight = geometry.value().displayedMediaSize().height();
    for (const QPointF &origin : std::as_const(cut.look.origins)) {
        const double below = displayedHeight - geometry.value().uprightTransform().map(origin).y() - cut.displayedRect.top();
        if (!cut.firstBaselineBelowTop || below < *cut.firstBaselineBelowTop)
            cut.firstBaselineBelowTop = below;
    }
    const QString family = cut.look.standardFont ? QString() : fonts.familyFor(cut.look.fontDictionary);
    cut.font = chooseFont(cut.look.baseFont, family, text, cut.look.fontSize > 0 ? cut.look.fontSize : 12);
    return cut;
}

QByteArray drawParagraph(const QString &text, const QFont &font, const QColor &color, Qt::Alignment alignment,
                         const QSizeF &pageSize, const QRectF &rect, std::optional<double> firstBaseline, LinePitch pitch)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(pageSize, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        painter.setFont(font);
        painter.setPen(color);
        QRectF box = rect;
        // drawText puts the first line's top at the box's top, so its baseline one ascent lower; the
        // replaced font's ascent may differ from the one the page used (a standard font's metrics
        // against the desktop's substitute), which would move the words up or down.
        if (firstBaseline)
            box.translate(0, *firstBaseline - QFontMetricsF(font, &writer).ascent());
        // Lines may run a little wider than the cut box, and more lines below it: no word is clipped away.
        if (pitch.lineHeight && *pitch.lineHeight > 0)
            drawLinesApart(painter, text, font, alignment, box.adjusted(0, 0, 2, 0), *pitch.lineHeight);
        else
            painter.drawText(box.adjusted(0, 0, 2, 0), int(alignment) | Qt::TextWordWrap | Qt::TextDontClip, text);
    }
    return bytes;
}

pdf::Result<QByteArray> writeParagraph(const ParagraphCut &cut, const QString &text, const QRectF &displayedRect,
                                       Qt::Alignment alignment, const std::optional<ParagraphRestyle> &restyle,
                                       LinePitch pitch)
{
    pdf::Result<pdf::Document> page = pdf::Document::fromBytes(cut.cutPage, pdf::Document::Origin::OwnCopy);
    if (!page)
        return page.error();
    if (!text.trimmed().isEmpty()) {
        const QByteArray drawing = drawParagraph(text, restyle ? restyle->font : cut.font.font,
                                                 restyle ? restyle->color : cut.look.color, alignment,
                                                 cut.displayedSize, displayedRect, cut.firstBaselineBelowTop, pitch);
        if (pdf::Result<void> laid = page.value().overlayPage(0, drawing); !laid)
            return laid.error();
    }
    return page.value().toBytes();
}

pdf::Result<void> replacePage(pdf::Document &document, int pageIndex, const QByteArray &onePagePdf)
{
    pdf::Result<pdf::Document> page = pdf::Document::fromBytes(onePagePdf, pdf::Document::Origin::OwnCopy);
    if (!page)
        return page.error();
    if (pdf::Result<void> inserted = document.insertPageCopy(page.value(), 0, pageIndex); !inserted)
        return inserted;
    return document.removePage(pageIndex + 1);
}

}  // namespace pdfcontent
