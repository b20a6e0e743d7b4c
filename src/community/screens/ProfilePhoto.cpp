/*
 * Turns bytes or files into pictures and pictures into JPEG bytes. Reading goes through
 * readBounded(), which checks the stated size before decoding; profile photos are then cut to an
 * opaque square. A failure travels on as a null image or empty bytes, which the next step accepts
 * and passes along.
 */
#include "community/screens/ProfilePhoto.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QPainter>

namespace community::screens {

namespace {

QImage readBounded(QImageReader &reader, int largestSide = kLargestPhotoSide)
{
    const QSize size = reader.size();
    // A reader that cannot tell the size before decoding is not trusted with the bytes.
    if (!size.isValid() || size.width() > largestSide || size.height() > largestSide)
        return {};
    // The size was checked before turning, which makes no difference as both sides have the same
    // limit.
    reader.setAutoTransform(true);  // upright, as the camera meant it
    return reader.read();
}

}  // namespace

QImage aspectFilledPhoto(const QImage &image, int side)
{
    if (image.isNull() || side <= 0)
        return {};
    const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QImage photo(side, side, QImage::Format_RGB32);
    photo.fill(Qt::white);  // a transparent picture becomes opaque, as JPEG will have it
    QPainter painter(&photo);
    // The overhang is cut equally on both sides: 400 by 200 for side 100 is scaled to 200 by 100
    // and drawn at x = -50.
    painter.drawImage(QPoint((side - scaled.width()) / 2, (side - scaled.height()) / 2), scaled);
    return photo;
}

QByteArray jpegBytes(const QImage &image, int quality)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save may leave part of a picture in `bytes`, so an empty array is returned instead.
    if (!image.save(&buffer, "JPEG", quality))
        return {};
    return bytes;
}

QByteArray profilePhotoJpeg(const QImage &photo)
{
    return jpegBytes(photo, kProfilePhotoJpegQuality);
}

QImage decodeBoundedPicture(const QByteArray &bytes, int largestSide)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readBounded(reader, largestSide);
}

QImage decodeProfilePhoto(const QByteArray &bytes)
{
    return aspectFilledPhoto(decodeBoundedPicture(bytes, kLargestPhotoSide));
}

QImage readProfilePhotoFile(const QString &path, QString *problem)
{
    QFile file(path);
    QImage photo;
    if (file.open(QIODevice::ReadOnly)) {
        QImageReader reader(&file);
        photo = aspectFilledPhoto(readBounded(reader));
    }
    // One test covers a file that does not open, a picture over the limit and a failed decoding.
    // On success `problem` is left untouched.
    if (photo.isNull() && problem)
        *problem = QCoreApplication::translate("community", "The picture cannot be read.");
    return photo;
}

}  // namespace community::screens
