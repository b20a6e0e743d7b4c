/*
 * Turns, flips, shrinks, crops, tints and tiles pictures and renders text, painting into a fresh
 * QImage and leaving the source untouched. Sizes are taken in points first, then a target is
 * created and cleared, and a QPainter transform, target rectangle or composition mode does the
 * actual work. Targets that carry a device pixel ratio are painted in points, while those at scale
 * 1 have one pixel per point. When no target can be made, the flips, the shrink, the tint and the
 * orientation fix hand back their source, whereas aspectFilled and drawText give a null picture.
 */
#include "persistence/ImageHelpers.h"

#include <QColorSpace>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTransform>

#include <cmath>

namespace persistence {

namespace {

bool isPositive(qreal value)
{
    // The finite test is there for infinity, which would pass the comparison; NaN fails either
    // way.
    return std::isfinite(value) && value > 0;
}

// Pixels of a drawing context of the given points at the scale: partial pixels count as whole ones,
// with a little slack so that 150.5 points at scale 2 stay 301 pixels.
int contextPixels(qreal points, qreal scale)
{
    return std::max(0, int(std::ceil(points * scale - 1e-6)));
}

// A transparent, premultiplied context of the given size in points at the scale; null when it would
// hold no pixel.
QImage transparentContext(const QSizeF &points, qreal scale)
{
    QImage image(contextPixels(points.width(), scale), contextPixels(points.height(), scale),
                 QImage::Format_ARGB32_Premultiplied);
    // QImage is null when a side has 0 pixels or the memory cannot be had, so callers must check
    // before painting.
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(scale);
    // A new QImage holds uninitialised memory, so areas that are not painted would show garbage
    // without this.
    image.fill(Qt::transparent);
    return image;
}

bool isQuarterTurn(ImageOrientation orientation)
{
    // These are the orientations that swap width and height, so callers must transpose the size
    // for them.
    switch (orientation) {
    case ImageOrientation::Left:
    case ImageOrientation::Right:
    case ImageOrientation::LeftMirrored:
    case ImageOrientation::RightMirrored:
        return true;
    default:
        return false;
    }
}

// Maps the stored bitmap, laid out over (0, 0, stored width, stored height) in points, onto the
// upright picture of size (w, h), with y growing downwards.
QTransform uprightTransform(ImageOrientation orientation, qreal w, qreal h)
{
    // QTransform takes m11, m12, m21, m22, dx, dy, so x' = m11 * x + m21 * y + dx and y' = m12 * x
    // + m22 * y + dy. The offsets w and h bring the turned or mirrored bitmap back into the
    // positive quadrant.
    switch (orientation) {
    case ImageOrientation::Up:
        return {};
    case ImageOrientation::UpMirrored:
        return QTransform(-1, 0, 0, 1, w, 0);
    case ImageOrientation::Down:
        return QTransform(-1, 0, 0, -1, w, h);
    case ImageOrientation::DownMirrored:
        return QTransform(1, 0, 0, -1, 0, h);
    case ImageOrientation::Right:  // the stored top edge becomes the right edge
        // A stored 40 x 30 bitmap has w 30 and h 40 here: its top-left (0, 0) goes to (30, 0) and
        // its top-right (40, 0) to (30, 40).
        return QTransform(0, 1, -1, 0, w, 0);
    case ImageOrientation::Left:  // the stored top edge becomes the left edge
        return QTransform(0, -1, 1, 0, 0, h);
    case ImageOrientation::LeftMirrored:  // rows become columns: a transpose
        return QTransform(0, 1, 1, 0, 0, 0);
    case ImageOrientation::RightMirrored:  // the transpose across the other diagonal
        return QTransform(0, -1, -1, 0, w, h);
    }
    return {};
}

// The premultiplied format with alpha stored last at the bit depth of the picture's components.
QImage::Format premultipliedLastFormatFor(const QImage &picture)
{
    // Deep pictures keep 16 or 32 bits per component, so turning them does not band their
    // gradients; indexed and 8-bit grey ones fall to the default.
    switch (picture.format()) {
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_Grayscale16:
        return QImage::Format_RGBA64_Premultiplied;
    case QImage::Format_RGBX16FPx4:
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
        return QImage::Format_RGBA16FPx4_Premultiplied;
    case QImage::Format_RGBX32FPx4:
    case QImage::Format_RGBA32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied:
        return QImage::Format_RGBA32FPx4_Premultiplied;
    default:
        return QImage::Format_RGBA8888_Premultiplied;
    }
}

}  // namespace

ImageOrientation imageOrientationFrom(QImageIOHandler::Transformations transformations)
{
    // The flags are compared as a whole value, not bit by bit, because combinations have their own
    // meaning: mirror plus flip equals Rotate180. An unlisted value counts as upright.
    switch (int(transformations)) {
    case QImageIOHandler::TransformationMirror:
        return ImageOrientation::UpMirrored;
    case QImageIOHandler::TransformationRotate180:
        return ImageOrientation::Down;
    case QImageIOHandler::TransformationFlip:
        return ImageOrientation::DownMirrored;
    case QImageIOHandler::TransformationFlipAndRotate90:
        return ImageOrientation::LeftMirrored;
    case QImageIOHandler::TransformationRotate90:
        return ImageOrientation::Right;
    case QImageIOHandler::TransformationMirrorAndRotate90:
        return ImageOrientation::RightMirrored;
    case QImageIOHandler::TransformationRotate270:
        return ImageOrientation::Left;
    default:
        return ImageOrientation::Up;
    }
}

QSizeF pointSize(const QImage &picture)
{
    return QSizeF(picture.size()) / picture.devicePixelRatio();
}

QImage fixedOrientation(const QImage &picture, ImageOrientation orientation)
{
    if (orientation == ImageOrientation::Up || picture.isNull())
        return picture;
    const bool quarterTurn = isQuarterTurn(orientation);
    const QSizeF stored = pointSize(picture);
    // The upright size decides the result's dimensions; a quarter turn makes a stored 40 x 30
    // picture 30 x 40.
    const QSizeF shown = quarterTurn ? stored.transposed() : stored;
    const qreal w = shown.width(), h = shown.height();

    QImage result(int(w), int(h), premultipliedLastFormatFor(picture));
    if (result.isNull())
        return picture;
    // A new image has no colour space, and without the source's tag the copied component values
    // could be shown as different colours.
    if (picture.colorSpace().isValid())
        result.setColorSpace(picture.colorSpace());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(uprightTransform(orientation, w, h));
    // The rectangle is given in the stored layout, before the transform applies. As w and h are
    // the upright sides, a quarter turn needs them swapped back.
    painter.drawImage(quarterTurn ? QRectF(0, 0, h, w) : QRectF(0, 0, w, h), picture);
    return result;
}

QImage flippedVertically(const QImage &picture)
{
    const QSizeF size = pointSize(picture);
    QImage result = transparentContext(size, picture.devicePixelRatio());
    if (result.isNull())
        return picture;
    QPainter painter(&result);
    // Maps y to height - y, so in a picture 50 points high the row at 10 lands at 40.
    painter.setTransform(QTransform(1, 0, 0, -1, 0, size.height()));
    painter.drawImage(QPointF(0, 0), picture);
    return result;
}

QImage flippedHorizontally(const QImage &picture)
{
    const QSizeF size = pointSize(picture);
    // Scale 1 means a 200-pixel picture at scale 2 comes out 100 pixels wide, which is why this
    // flip draws into a rectangle and smooths.
    QImage result = transparentContext(size, 1);
    if (result.isNull())
        return picture;
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(QTransform(-1, 0, 0, 1, size.width(), 0));
    painter.drawImage(QRectF(QPointF(0, 0), size), picture);
    return result;
}

QImage scaledToFit(const QImage &picture, qreal maximumDimension)
{
    const QSizeF size = pointSize(picture);
    if (picture.isNull() || !isPositive(maximumDimension))
        return picture;
    // Pictures that already fit are never enlarged, and they keep their own scale.
    if (maximumDimension >= size.width() && maximumDimension >= size.height())
        return picture;
    // The smaller ratio makes both sides fit: 400 x 200 with a maximum of 100 gives min(0.25,
    // 0.5), so 100 x 50.
    const qreal factor = std::min(maximumDimension / size.width(), maximumDimension / size.height());
    const QSizeF fitted = size * factor;
    QImage result = transparentContext(fitted, 1);
    if (result.isNull())
        return picture;
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), fitted), picture);
    return result;
}

QRectF aspectFillRect(const QSizeF &pictureSize, const QSizeF &targetSize)
{
    const qreal w = pictureSize.width(), h = pictureSize.height();
    const qreal tw = targetSize.width(), th = targetSize.height();
    // Both picture sides must be non-zero, which aspectFilled checks first. For 400 x 200 into 100
    // x 100 the factor is max(0.25, 0.5), giving a 200 x 100 rectangle at x -50.
    const qreal factor = std::max(tw / w, th / h);
    return QRectF((tw - w * factor) / 2, (th - h * factor) / 2, w * factor, h * factor);
}

QImage aspectFilled(const QImage &picture, const QSizeF &targetSize, qreal scale)
{
    if (!isPositive(targetSize.width()) || !isPositive(targetSize.height()) || !isPositive(scale))
        return QImage();
    QImage result(contextPixels(targetSize.width(), scale), contextPixels(targetSize.height(), scale),
                  QImage::Format_RGB32);
    if (result.isNull())
        return result;
    result.setDevicePixelRatio(scale);
    result.fill(Qt::black);
    const QSizeF size = pointSize(picture);
    // A null picture skips the drawing and yields a plain black frame of the requested size.
    if (!picture.isNull() && size.width() > 0 && size.height() > 0) {
        QPainter painter(&result);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The parts of the rectangle outside the frame are clipped by the painter, which does the
        // cropping.
        painter.drawImage(aspectFillRect(size, targetSize), picture);
    }
    return result;
}

QImage tinted(const QImage &picture, const QColor &color)
{
    const QSizeF size = pointSize(picture);
    if (picture.isNull() || size.width() == 0 || size.height() == 0)
        return picture;
    QImage result = transparentContext(size, picture.devicePixelRatio());
    if (result.isNull())
        return picture;
    QPainter painter(&result);
    painter.fillRect(QRectF(QPointF(0, 0), size), color);
    // Keep the colour only where the picture is, as opaque as the picture is there.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    // Only the picture's alpha counts in this mode, and it multiplies that of the fill: a
    // half-transparent colour under a half-opaque pixel ends at a quarter.
    painter.drawImage(QPointF(0, 0), picture);
    return result;
}

ImageTiles tiles(const QImage &picture, qreal tileWidth, qreal tileHeight)
{
    if (!isPositive(tileWidth) || !isPositive(tileHeight))
        return {};
    const QSizeF size = pointSize(picture);
    // A null picture counts as 0 x 0, which gives no rows and returns an empty tile list below.
    const qreal w = picture.isNull() ? 0 : size.width();
    const qreal h = picture.isNull() ? 0 : size.height();

    ImageTiles result;
    result.columns = int(std::ceil(float(w) / float(tileWidth)));
    result.rows = int(std::ceil(float(h) / float(tileHeight)));
    // A width of 250 cut by 100 gives 3 columns and a remainder of 50, so the tiles are 101, 101
    // and 50 wide. With a width of 200 the remainder is 0 and the last tile is also 101 wide, its
    // extra point left transparent.
    const int remainderWidth = int(std::fmod(w, tileWidth));
    const int remainderHeight = int(std::fmod(h, tileHeight));
    if (result.rows == 0)
        return result;

    const qreal scale = picture.devicePixelRatio();
    for (int row = 0; row < result.rows; ++row) {
        for (int column = 0; column < result.columns; ++column) {
            const qreal width =
                (column == result.columns - 1 && remainderWidth > 0) ? remainderWidth : tileWidth + 1;
            const qreal height =
                (row == result.rows - 1 && remainderHeight > 0) ? remainderHeight : tileHeight + 1;
            QImage tile = transparentContext(QSizeF(width, height), scale);
            if (!tile.isNull()) {
                QPainter painter(&tile);
                // The whole picture is shifted so that the tile's corner falls on (0, 0), and the
                // tile's edges clip the rest.
                painter.drawImage(QPointF(-tileWidth * column, -tileHeight * row), picture);
            }
            // Appended even when null, so the tile for a row and column stays at row * columns +
            // column.
            result.tiles.append(tile);
        }
    }
    return result;
}

bool hasAlpha(const QImage &picture)
{
    if (picture.isNull() || picture.format() == QImage::Format_Alpha8)
        return false;
    // This looks at the format, not the pixels: a fully opaque picture stored as ARGB32 still
    // counts as having alpha.
    return picture.hasAlphaChannel();
}

QImage drawText(const QString &text, const QColor &color, const QFont &font)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the text is drawn at scale 1.
    return drawText(text, color, font, screen ? screen->devicePixelRatio() : 1.0);
}

QImage drawText(const QString &text, const QColor &color, const QFont &font, qreal scale)
{
    if (!isPositive(scale))
        return QImage();
    // Measured on a picture like the one drawn into, so that both agree on the font's resolution.
    const QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    // With flags 0 line breaks in the text start new lines, so the size covers several lines.
    const QSizeF size = QFontMetricsF(font, &probe).size(0, text);
    QImage result = transparentContext(size, scale);
    // Empty text has no width and ends here.
    if (result.isNull() || size.width() <= 0)
        return QImage();
    QPainter painter(&result);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(color);
    // The rectangle is in points; at scale 2, text 40 points wide fills 80 pixels and is rendered
    // at that resolution, not enlarged afterwards.
    painter.drawText(QRectF(QPointF(0, 0), size), Qt::AlignLeft | Qt::AlignTop, text);
    return result;
}

}  // namespace persistence
