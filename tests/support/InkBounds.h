#pragma once

#include <QImage>
#include <QRectF>

#include <algorithm>

namespace testsupport {

// The bounds of the pixels `inked` accepts (a QRgb predicate), in units of `pixelsPerUnit` pixels; empty
// when no pixel is inked.
template <typename Inked>
QRectF inkBounds(const QImage &picture, double pixelsPerUnit, Inked inked)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (inked(row[x])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return {};
    return QRectF(left / pixelsPerUnit, top / pixelsPerUnit, (right + 1 - left) / pixelsPerUnit,
                  (bottom + 1 - top) / pixelsPerUnit);
}

// The bounds of the pixels darker than mid grey.
inline QRectF darkInkBounds(const QImage &picture, double pixelsPerUnit)
{
    return inkBounds(picture, pixelsPerUnit, [](QRgb pixel) { return qGray(pixel) < 128; });
}

// How many pixels inside `area` of the picture are not white.
inline int inkedPixels(const QImage &image, const QRect &area)
{
    int inked = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++inked;
    return inked;
}

}  // namespace testsupport
