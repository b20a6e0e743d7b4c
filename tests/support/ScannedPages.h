#pragma once

// Pictures of printed pages with known words, as a scanner gives them: text drawn with Qt at a chosen
// resolution, each word's box recorded, and the word accuracy of a recognition against them.

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRandomGenerator>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTransform>

namespace test {

inline const QString kScanProse = QStringLiteral(
    "The committee met on Tuesday morning to review the harbour survey. Several members asked why the "
    "northern wall had settled more than the engineers expected, and the chairman promised a written "
    "answer before the winter. Fishing boats still use the old quay, although the timber is weak in "
    "places. A new crane will arrive in March, and the road to the station must be widened first. "
    "Visitors are asked to keep away from the eastern steps until the repairs are finished.");

struct ScannedPage {
    QImage image;
    QStringList words;    // in reading order: the columns one after the other
    QList<QRectF> boxes;  // each word's box in pixels
    int dpi = 0;
};

struct ScanLayout {
    QSizeF inches{4.25, 3.0};  // the page's size
    int dpi = 150;
    int columns = 1;
    double pointSize = 11;
    bool photo = false;        // a photograph in the upper half, its caption below it
    QString text = kScanProse;
};

// Words laid out line by line into the columns, the photograph (noise and a gradient) above them.
inline ScannedPage scanPage(const ScanLayout &layout)
{
    ScannedPage page;
    page.dpi = layout.dpi;
    const QSize size(qRound(layout.inches.width() * layout.dpi), qRound(layout.inches.height() * layout.dpi));
    page.image = QImage(size, QImage::Format_RGB32);
    page.image.fill(Qt::white);
    QPainter painter(&page.image);
    const double margin = 0.4 * layout.dpi;
    double top = margin;
    if (layout.photo) {
        const QRectF photo(margin, margin, size.width() - 2 * margin, size.height() * 0.45);
        QLinearGradient gradient(photo.topLeft(), photo.bottomRight());
        gradient.setColorAt(0, QColor(40, 80, 120));
        gradient.setColorAt(1, QColor(200, 170, 90));
        painter.fillRect(photo, gradient);
        QRandomGenerator random(7);
        for (int i = 0; i < 400; ++i) {
            const QPointF at(photo.left() + random.bounded(photo.width()), photo.top() + random.bounded(photo.height()));
            painter.setPen(QColor::fromHsv(random.bounded(360), 120, 80 + random.bounded(170)));
            painter.drawEllipse(at, 2 + random.bounded(6.0), 2 + random.bounded(6.0));
        }
        top = photo.bottom() + 0.15 * layout.dpi;
    }
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(qRound(layout.pointSize * layout.dpi / 72));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font);
    const double gap = 0.3 * layout.dpi;
    const double columnWidth = (size.width() - 2 * margin - gap * (layout.columns - 1)) / layout.columns;
    const double lineHeight = metrics.lineSpacing() * 1.2;
    const double bottom = size.height() - margin;
    int column = 0;
    double x = margin;
    double y = top;
    const auto columnLeft = [&](int c) { return margin + c * (columnWidth + gap); };
    for (const QString &word : layout.text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const double width = metrics.horizontalAdvance(word);
        if (x + width > columnLeft(column) + columnWidth) {
            x = columnLeft(column);
            y += lineHeight;
        }
        if (y + lineHeight > bottom) {
            if (++column >= layout.columns)
                break;
            x = columnLeft(column);
            y = top;
        }
        painter.drawText(QPointF(x, y + metrics.ascent()), word);
        page.words.append(word);
        page.boxes.append(QRectF(x, y, width, metrics.height()));
        x += width + metrics.horizontalAdvance(QLatin1Char(' '));
    }
    return page;
}

// The picture turned by `degrees` clockwise about its centre, on white.
inline QImage turned(const QImage &image, double degrees)
{
    const QImage rotated = image.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation);
    QImage out(rotated.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter(&out).drawImage(0, 0, rotated);
    return out;
}

// A word as compared: without the punctuation at its ends.
inline QString bareWord(const QString &word)
{
    static const QRegularExpression ends(QStringLiteral("^[^\\w]+|[^\\w]+$"));
    return QString(word).remove(ends);
}

// The share of the known words the recognised text holds, each found word used once, order aside.
inline double wordAccuracy(const QStringList &known, const QString &recognised)
{
    QHash<QString, int> found;
    for (const QString &word : recognised.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        ++found[bareWord(word)];
    int matched = 0;
    int total = 0;
    for (const QString &word : known) {
        const QString bare = bareWord(word);
        if (bare.isEmpty())
            continue;
        ++total;
        if (found.value(bare) > 0) {
            --found[bare];
            ++matched;
        }
    }
    return total == 0 ? 1.0 : double(matched) / total;
}

}  // namespace test
