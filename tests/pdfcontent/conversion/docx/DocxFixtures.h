/*
 * Two PDFs are built in memory, so tests need no sample file. Each builder opens a QPdfWriter on a
 * buffer over a byte array, paints HTML through drawHtml and ends the painter before it returns
 * the bytes. At 72 dots per inch one painter unit is one point, so frames are in points on a 612
 * by 792 sheet. PdfToDocxTest.cpp searches for phrases of the HTML constants, so their wording
 * must change in both places.
 */
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

// A letter-size PDF drawn by Qt as a word processor would export one: on its first page a heading, a
// paragraph mixing fonts and styles, a bulleted list, a picture and a 3×3 table; on its second page a
// heading over two columns of text.
namespace docxfixtures {

// The bullets are indented paragraphs that begin with the sign itself, not an HTML list. The img
// source must stay the name under which drawHtml registers its picture.
inline constexpr const char *kFirstPage = R"(
<h1 style="font-family:'DejaVu Sans'">Harbour survey</h1>
<p style="font-family:'DejaVu Serif'; font-size:11pt">The northern quay was measured in <b>early spring</b>
and again in <i>late autumn</i> by the survey team.</p>
<p style="font-family:'DejaVu Sans'; font-size:11pt">Findings that need attention:</p>
<p style="font-family:'DejaVu Sans'; font-size:11pt; margin-left:18px">• Cracked mooring rings</p>
<p style="font-family:'DejaVu Sans'; font-size:11pt; margin-left:18px">• Silted western berth</p>
<p style="font-family:'DejaVu Sans'; font-size:11pt; margin-left:18px">• Rusted ladder rungs</p>
<p><img src="picture" width="160" height="90"></p>
<table border="1" cellpadding="6" cellspacing="0" width="100%" style="font-family:'DejaVu Sans'; font-size:11pt">
<tr><td>Berth</td><td>Depth</td><td>State</td></tr>
<tr><td>North</td><td>Seven</td><td>Good</td></tr>
<tr><td>West</td><td>Four</td><td>Poor</td></tr>
</table>
<p style="font-family:'DejaVu Serif'; font-size:11pt">The table closes the first page.</p>
)";

inline constexpr const char *kLeftColumn = R"(
<p style="font-family:'DejaVu Serif'; font-size:11pt">Left column begins here and tells of the tides that
rise twice a day along the harbour wall, carrying sand from the bay into the berths.</p>
<p style="font-family:'DejaVu Serif'; font-size:11pt">A second paragraph on the left side ends the column.</p>
)";

inline constexpr const char *kRightColumn = R"(
<p style="font-family:'DejaVu Serif'; font-size:11pt">Right column starts with the dredging plan for the
coming year and the cost of keeping the western berth open to ships, which the council weighs against
the trade the harbour brings to the town. Its last sentence closes the right column.</p>
)";

inline QImage picture()
{
    // The size equals the img tag's width and height, so the picture is not stretched. A new
    // QImage has undefined pixels until it is filled.
    QImage image(160, 90, QImage::Format_RGB32);
    image.fill(QColor(40, 110, 180));
    QPainter painter(&image);
    painter.fillRect(QRect(20, 20, 60, 50), QColor(230, 180, 40));
    return image;
}

inline void drawHtml(QPainter &painter, const QString &html, const QRectF &frame, double scale)
{
    QTextDocument document;
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture")), picture());
    document.setHtml(html);
    // The width is divided by the scale because the painter multiplies it again: a frame 504 wide
    // at scale 2 is laid out at 252 and drawn 504 wide. The frame's height is not used.
    document.setTextWidth(frame.width() / scale);
    painter.save();
    painter.translate(frame.topLeft());
    painter.scale(scale, scale);
    document.drawContents(&painter);
    painter.restore();
}

inline QByteArray surveyPdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    // The painter opens the first page as it starts, so size, margins and resolution are set
    // before it.
    QPainter painter(&writer);
    drawHtml(painter, QString::fromUtf8(kFirstPage), QRectF(54, 54, 504, 680), 1.0);
    writer.newPage();
    drawHtml(painter, QStringLiteral("<h1 style=\"font-family:'DejaVu Sans'\">Tides and dredging</h1>"), QRectF(54, 54, 504, 60), 1.0);
    drawHtml(painter, QString::fromUtf8(kLeftColumn), QRectF(54, 120, 236, 600), 1.0);
    // The left column ends at 54 + 236 = 290 and the right one spans 322 to 558, which leaves a
    // gap of 32 and a right margin of 54.
    drawHtml(painter, QString::fromUtf8(kRightColumn), QRectF(322, 120, 236, 600), 1.0);
    // Ending the painter completes the PDF; otherwise the bytes would be returned before its
    // closing part is written.
    painter.end();
    return bytes;
}

// A plain text PDF of `pages` pages of numbered paragraphs, for long documents.
inline QByteArray textPdf(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        // The first page is already open, so a new one is needed only from the second on.
        if (page > 0)
            writer.newPage();
        QString html;
        for (int paragraph = 0; paragraph < 6; ++paragraph)
            html += QStringLiteral("<p style=\"font-family:'DejaVu Serif'; font-size:11pt\">Page %1 paragraph %2 speaks of "
                                   "harbour walls, quays, berths and the tides that fill them with sand every season, "
                                   "so that dredgers must work through the winter months to keep them open.</p>")
                        .arg(page + 1)
                        .arg(paragraph + 1);
        drawHtml(painter, html, QRectF(54, 54, 504, 680), 1.0);
    }
    painter.end();
    return bytes;
}

}  // namespace docxfixtures
