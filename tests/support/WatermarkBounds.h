#pragma once

// Where a note's watermark shows on a picture of its page, and where the page view draws it: pictures
// made elsewhere (thumbnails, exported pages) are compared with the page view's own drawing. For test
// programs that link `annotations`.

#include "InkBounds.h"

#include "annotations/WatermarkPage.h"
#include "persistence/entities/Note.h"
#include "values/ColorStrings.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace testsupport {

// A watermark specification in pure red: the text as written at `size` points, turned by `rotation`
// (the code of the specification's fifth field).
inline QString redWatermark(const QString &text, double size, int rotation = 0)
{
    return QStringList{text, QString::number(size), values::stringFromColor(QColor(255, 0, 0)), QStringLiteral("1"),
                       QString::number(rotation)}
        .join(QStringLiteral("$W$"));
}

inline bool isWatermarkRed(QRgb pixel)
{
    return qRed(pixel) > 180 && qGreen(pixel) < 120 && qBlue(pixel) < 120;
}

// The bounds, in page units, of the watermark's red on a picture of `pixelsPerUnit` pixels a unit.
inline QRectF watermarkBounds(const QImage &picture, double pixelsPerUnit)
{
    return inkBounds(picture, pixelsPerUnit, isWatermarkRed);
}

// The bounds, in page units, of the red the page view draws over page pageIndex of the note, a page of
// `pageSize` as shown: the note's decoration painted as the canvas paints it, at four pixels a unit.
// Empty when the page has no watermark. On the queue of the note's context.
inline QRectF pageViewWatermarkBounds(const persistence::Note &note, int pageIndex, const QSizeF &pageSize)
{
    constexpr double kPixelsPerUnit = 4;
    annotations::WatermarkPage watermark;
    if (!watermark.decoratesPage(note, pageIndex))
        return {};
    QImage picture(QSize(int(std::ceil(pageSize.width() * kPixelsPerUnit)), int(std::ceil(pageSize.height() * kPixelsPerUnit))),
                   QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(kPixelsPerUnit, kPixelsPerUnit);
    watermark.decoratePage(note, pageIndex, painter, pageSize);
    painter.end();
    return watermarkBounds(picture, kPixelsPerUnit);
}

// Whether two bounds are the same within `tolerance` units on every side (both empty counts as same).
inline bool sameBounds(const QRectF &a, const QRectF &b, double tolerance)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() == b.isEmpty();
    return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance &&
           std::abs(a.right() - b.right()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

}  // namespace testsupport
