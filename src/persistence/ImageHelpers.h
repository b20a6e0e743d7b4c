#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QImageIOHandler>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace persistence {

// Picture operations shared by several screens. A picture is a QImage whose devicePixelRatio is its
// scale (pixels per point); its size in points is its pixel size divided by the scale. The helpers
// keep no state and run on the caller's thread.

// How a stored bitmap must be turned to be shown upright, as recorded by cameras (EXIF orientation).
// Up: as stored; Down: half a turn; Left: a quarter turn anticlockwise; Right: a quarter turn
// clockwise; the mirrored forms are the same turns of the bitmap mirrored left to right.
enum class ImageOrientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };

// The orientation that QImageReader::transformation() reports for a file read without auto-transform.
ImageOrientation imageOrientationFrom(QImageIOHandler::Transformations transformations);

// The picture's size in points.
QSizeF pointSize(const QImage &picture);

// The picture drawn upright at scale 1 with as many pixels as it has points (truncated). An upright
// picture is returned as it is; so is one too small to hold a pixel.
QImage fixedOrientation(const QImage &picture, ImageOrientation orientation);

// The picture upside down, at its own scale.
QImage flippedVertically(const QImage &picture);
// The picture mirrored left to right, at scale 1.
QImage flippedHorizontally(const QImage &picture);

// The picture itself when both sides fit within maximumDimension points; otherwise shrunk to fit at
// scale 1. A maximum that is not a positive number leaves the picture as it is.
QImage scaledToFit(const QImage &picture, qreal maximumDimension);

// Where aspectFilled draws a picture of pictureSize into a frame of targetSize: scaled by the larger
// of the two ratios and centred, so it covers the frame and overflows equally on both sides.
QRectF aspectFillRect(const QSizeF &pictureSize, const QSizeF &targetSize);
// An opaque picture of targetSize points at the scale, covered by the picture (black where the
// picture is transparent). A null picture for a target size or scale that is not positive.
QImage aspectFilled(const QImage &picture, const QSizeF &targetSize, qreal scale);

// The picture's shape, keeping its transparency, filled with the colour. A picture with no area is
// returned as it is.
QImage tinted(const QImage &picture, const QColor &color);

// A large picture cut into tiles, row by row from the top, each row from the left. Inner tiles are
// one point wider and taller than the tile size so neighbours overlap and no seam shows.
struct ImageTiles {
    int columns = 0;
    int rows = 0;
    QList<QImage> tiles;
};
ImageTiles tiles(const QImage &picture, qreal tileWidth, qreal tileHeight);

// Whether the picture's bitmap carries an alpha channel (alpha-only bitmaps do not count).
bool hasAlpha(const QImage &picture);

// The text drawn in the font and colour on a transparent picture of the text's measured size, at the
// primary screen's scale or at the given one. A null picture for text with no width.
QImage drawText(const QString &text, const QColor &color, const QFont &font);
QImage drawText(const QString &text, const QColor &color, const QFont &font, qreal scale);

}  // namespace persistence
