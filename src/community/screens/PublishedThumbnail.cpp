#include "community/screens/PublishedThumbnail.h"

#include "community/screens/ProfilePhoto.h"

#include <QPainter>

namespace community::screens {

namespace {

// The page on white (JPEG keeps no transparency), `width` pixels wide at most.
QImage opaqueAtWidth(const QImage &page, int width)
{
    const QImage scaled = page.width() > width ? page.scaledToWidth(width, Qt::SmoothTransformation) : page;
    QImage opaque(scaled.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(QPoint(0, 0), scaled);
    return opaque;
}

}  // namespace

QByteArray publishedThumbnailBytes(const QImage &page)
{
    if (page.isNull())
        return {};
    // A page of ink and text on paper fits at the first quality; a busy photograph may need less of it,
    // and at last fewer pixels.
    for (const int width : {kPublishedThumbnailWidth, kPublishedThumbnailWidth * 2 / 3}) {
        const QImage image = opaqueAtWidth(page, width);
        for (const int quality : {80, 65, 50, 35}) {
            const QByteArray bytes = jpegBytes(image, quality);
            if (!bytes.isEmpty() && bytes.size() <= kMaximumThumbnailBytes)
                return bytes;
        }
    }
    return {};
}

void setPublishedThumbnail(cloud::Record &note, const QImage &firstPage)
{
    const QByteArray bytes = publishedThumbnailBytes(firstPage);
    if (bytes.isEmpty())
        note.removeValue(QLatin1String(kThumbnailKey));
    else
        note.setValue(QLatin1String(kThumbnailKey), cloud::RecordScalar{bytes});
}

QImage publishedThumbnailOf(const cloud::Record &note)
{
    const auto value = note.value(QLatin1String(kThumbnailKey));
    const QByteArray *bytes = value ? cloud::scalarAs<QByteArray>(*value) : nullptr;
    return bytes ? decodeBoundedPicture(*bytes, kLargestThumbnailSide) : QImage();
}

QImage publishedThumbnailOf(const cloud::Record &note, int width)
{
    const QImage picture = publishedThumbnailOf(note);
    return picture.width() > width ? picture.scaledToWidth(width, Qt::SmoothTransformation) : picture;
}

}  // namespace community::screens
