/*
 * Lists picture files on disk and decodes them to upright images, at full size or reduced for a
 * strip cell. The listing goes by suffix alone, so a listed file may still fail to decode; the
 * decoders then return a null image.
 */
#include "toolbars/toolbar/PictureSources.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

#include <algorithm>

namespace toolbars {

namespace {

bool hasPictureSuffix(const QString &path)
{
    static const QStringList suffixes{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                      QStringLiteral("gif"), QStringLiteral("bmp"),  QStringLiteral("webp"),
                                      QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("heic")};
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

}  // namespace

QString picturesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QStringList newestPictures(const QString &folder, int limit)
{
    if (folder.isEmpty() || limit <= 0)
        return {};
    struct Found {
        QString path;
        QDateTime modified;
    };
    std::vector<Found> found;
    QDirIterator it(folder, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (hasPictureSuffix(path))
            found.push_back({path, it.fileInfo().lastModified()});
    }
    // Equal times fall back to the path, so files with the same time keep one order from call to
    // call.
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        if (a.modified != b.modified)
            return a.modified > b.modified;
        return a.path < b.path;
    });
    QStringList newest;
    for (const Found &f : found) {
        if (newest.size() >= limit)
            break;
        newest.append(f.path);
    }
    return newest;
}

DecodedPicture decodePicture(const QString &path, int allocationLimitMB)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(allocationLimitMB);
    DecodedPicture result;
    result.image = reader.read();
    if (result.image.isNull())
        result.error = reader.errorString();
    return result;
}

QImage decodeThumbnail(const QString &path, int pixelSize)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kPictureAllocationLimitMB);
    // The scaled size has to be set before read(). Expanding makes the shorter side pixelSize:
    // 4000 by 3000 at 100 decodes at 133 by 100. When the format reports no size, the picture is
    // read unscaled.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > pixelSize || size.height() > pixelSize))
        reader.setScaledSize(size.scaled(pixelSize, pixelSize, Qt::KeepAspectRatioByExpanding));
    return reader.read();
}

QImage limitScannedPage(const QImage &page)
{
    const int w = page.width(), h = page.height();
    if (w <= 1024 && h <= 1024)
        return page;
    // The smaller ratio fits both sides: 3000 by 2000 gives 0.341 and becomes 1024 by 683. The
    // floor of 1 keeps a very narrow page from rounding to a zero width, which would give a null
    // image.
    const double scale = std::min(1024.0 / w, 1024.0 / h);
    const QSize scaled(std::max(1, int(std::lround(w * scale))), std::max(1, int(std::lround(h * scale))));
    return page.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace toolbars
