/*
 * Stores pictures in annotation records and keeps a folder of tile files cut from them. setImage
 * gives the record a fresh token; ImageTileCutter cuts that picture on the work scheduler and,
 * last of all, saves the token in the user defaults. TileCache compares the saved token with the
 * one in a snapshot to tell whether the files belong to the current picture. Reading takes just an
 * ImageTileSnapshot and the files, while m_mutex guards the sets of running and failed work.
 */
#include "annotations/ImageData.h"

#include "persistence/ImageHelpers.h"
#include "persistence/entities/Note.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RecordName.h"
#include "platform/foundation/Uuid.h"
#include "platform/foundation/WorkScheduler.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>

namespace annotations {

namespace {

// Pictures larger than this many pixels are not decoded for tiling or drawing.
constexpr qint64 kMaximumPixels = 400LL * 1000 * 1000;

QByteArray encoded(const QImage &picture, bool alpha)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (alpha)
        picture.save(&buffer, "PNG");
    else
        picture.save(&buffer, "JPEG", 90);
    return bytes;
}

QString tokenSuffix(const QString &recordName)
{
    return QStringLiteral("token.image.") + recordName;
}

}  // namespace

QImage decodePicture(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The size is asked for before decoding, so an oversized picture is turned away before memory
    // is taken for its pixels. The qint64 cast keeps the product from overflowing int; a picture
    // that reports no size goes straight to read().
    if (size.isValid() && qint64(size.width()) * size.height() > kMaximumPixels)
        return {};
    return reader.read();
}

QImage storedThumbnailImage(const persistence::Annotation &a)
{
    if (const auto thumb = a.thumbimage())
        return decodePicture(*thumb);
    if (const auto image = a.image())
        return decodePicture(*image);
    return {};
}

void setImage(persistence::Annotation &a, const QImage &picture)
{
    const QSizeF points = persistence::pointSize(picture);
    // The scale that fits the picture into a 504-point square: 2016 × 1008 points give s =
    // min(0.25, 0.5) = 0.25 and a thumbnail of 504 × 252.
    const double s = std::min(imageTileEdge / points.width(), imageTileEdge / points.height());
    const bool alpha = persistence::hasAlpha(picture);
    a.setImage(encoded(picture, alpha));
    if (s < 1) {
        QImage thumb = picture.scaled(qRound(points.width() * s), qRound(points.height() * s), Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation);
        thumb.setDevicePixelRatio(1);
        a.setThumbimage(encoded(thumb, alpha));
    } else {
        // Clears a thumbnail left from an earlier picture; storedThumbnailImage then falls back to
        // the image itself.
        a.setThumbimage(std::nullopt);
    }
    a.setImagefilesize(float(a.image()->size() / 1024.0 / 1024.0));
    const double scale = picture.devicePixelRatio();
    a.setImagewidth(float(scale) * float(points.width()));
    a.setImageheight(float(scale) * float(points.height()));
    // Tiles are counted in pixels, and a partly filled tile counts whole: 300 points at ratio 2
    // are 600 pixels, 600 / 504 = 1.19, so 2 columns.
    a.setImagetilecolumncount(int(std::ceil(points.width() * scale / imageTileEdge)));
    a.setImagetilerowcount(int(std::ceil(points.height() * scale / imageTileEdge)));
    a.setImagetoken(foundation::newUuidString());
}

bool isSafeRecordName(const QString &recordName)
{
    // A letter, more letters or digits, one dot, then 1 to 64 letters, digits or hyphens. Path
    // separators and further dots cannot match, so a name such as "../x" never becomes part of a
    // file path.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"[A-Za-z][A-Za-z0-9]*\\.[A-Za-z0-9-]{1,64}"));
    return pattern.match(recordName).hasMatch();
}

std::optional<ImageTileSnapshot> imageTileSnapshot(const persistence::Annotation &a)
{
    const auto name = a.recordName();
    if (!name)
        return std::nullopt;
    ImageTileSnapshot snapshot;
    snapshot.recordName = *name;
    if (const auto group = a.parent())
        if (const auto note = group->parent())
            snapshot.noteRecordName = note->recordName().value_or(QString());
    snapshot.token = a.imagetoken().value_or(QString());
    snapshot.size = QSizeF(a.boundw().value_or(0), a.boundh().value_or(0));
    snapshot.columns = a.imagetilecolumncount().value_or(0);
    return snapshot;
}

TileCache::TileCache(QString folder, foundation::UserDefaults &defaults)
    : m_folder(std::move(folder)), m_defaults(defaults)
{
}

QString TileCache::tilePath(const QString &note, const QString &recordName, int tile) const
{
    if (!isSafeRecordName(recordName) || (!note.isEmpty() && !isSafeRecordName(note)))
        return {};
    return QDir(m_folder).filePath(note + QLatin1Char('_') + recordName + QLatin1Char('_') + QString::number(tile)
                                   + QStringLiteral(".png"));
}

QString TileCache::thumbnailPath(const QString &note, const QString &recordName) const
{
    if (!isSafeRecordName(recordName) || (!note.isEmpty() && !isSafeRecordName(note)))
        return {};
    return QDir(m_folder).filePath(note + QLatin1Char('_') + recordName + QStringLiteral("_thumb.png"));
}

QString TileCache::tokenKey(const QString &recordName) const
{
    return tokenSuffix(recordName);
}

bool TileCache::hasCurrentImageTiles(const ImageTileSnapshot &snapshot) const
{
    if (!isSafeRecordName(snapshot.recordName))
        return false;
    const auto stored = m_defaults.string(tokenKey(snapshot.recordName));
    // An empty token never counts as current, even when both sides are empty.
    return stored && !stored->isEmpty() && *stored == snapshot.token;
}

QImage TileCache::tileImage(const ImageTileSnapshot &snapshot, int row, int column) const
{
    if (snapshot.columns <= 0)
        return {};
    // Tiles are numbered row by row: with 3 columns, row 2 and column 1 is tile 7. The running
    // number in cut() has to follow the same order.
    const QString path = tilePath(snapshot.noteRecordName, snapshot.recordName, row * snapshot.columns + column);
    return path.isEmpty() ? QImage() : QImage(path);
}

QImage TileCache::thumbnailImage(const ImageTileSnapshot &snapshot) const
{
    if (!hasCurrentImageTiles(snapshot))
        return {};
    const QString path = thumbnailPath(snapshot.noteRecordName, snapshot.recordName);
    return path.isEmpty() ? QImage() : QImage(path);
}

// The group name is unique to this cutter, so waitForDone does not wait for the runs of another
// cutter on the same scheduler.
ImageTileCutter::ImageTileCutter(TileCache &cache, foundation::WorkScheduler *scheduler)
    : m_cache(cache), m_scheduler(scheduler ? *scheduler : foundation::WorkScheduler::shared()),
      m_group(QStringLiteral("image tiles ") + foundation::globallyUniqueString())
{
}

ImageTileCutter::~ImageTileCutter()
{
    waitForDone();
}

bool ImageTileCutter::hasFailed(const QString &token) const
{
    QMutexLocker lock(&m_mutex);
    return m_failed.contains(token);
}

void ImageTileCutter::waitForDone()
{
    m_scheduler.waitForGroup(m_group);
}

void ImageTileCutter::makeImageTiles(const persistence::Annotation &a, std::function<void()> completion)
{
    auto finish = [completion = std::move(completion)] {
        if (completion)
            foundation::DispatchQueue::main().async(completion);
    };
    const auto snapshot = imageTileSnapshot(a);
    const auto image = a.image();
    // Without a record name, image or token the result could not be filed or recognised later, so
    // nothing is cut, yet the completion still runs.
    if (!snapshot || !image || snapshot->token.isEmpty()) {
        finish();
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        if (m_running.contains(snapshot->recordName) || m_failed.contains(snapshot->token)) {
            lock.unlock();
            finish();
            return;
        }
        m_running.insert(snapshot->recordName);
    }
    // The worker gets copies of the values and so never touches the record itself.
    Capture capture{snapshot->token, *image, a.thumbimage(), snapshot->noteRecordName, snapshot->recordName};
    // The cutter waits for its group when destroyed, so the work may use it; the completion may run later.
    m_scheduler.run(
        foundation::WorkPriority::Near, m_group,
        [this, capture = std::move(capture)](const std::atomic<bool> &) {
            // Cutting runs without the lock, so hasFailed does not wait for it. Noting the failure
            // and freeing the record name happen under one lock; otherwise a request in between
            // could start the same failing picture again.
            const bool ok = cut(capture);
            QMutexLocker lock(&m_mutex);
            if (!ok)
                m_failed.insert(capture.token);
            m_running.remove(capture.recordName);
        },
        [finish](bool) { finish(); });
}

bool ImageTileCutter::cut(const Capture &capture) const
{
    const QImage picture = decodePicture(capture.image);
    if (picture.isNull())
        return false;
    QImage flat = picture;
    flat.setDevicePixelRatio(1);
    const bool alpha = persistence::hasAlpha(flat);
    const auto tiles = persistence::tiles(flat, imageTileEdge, imageTileEdge);
    QDir().mkpath(m_cache.folder());
    bool allWritten = true;
    int n = 0;
    for (const QImage &tile : tiles.tiles) {
        const QString path = m_cache.tilePath(capture.noteRecordName, capture.recordName, n++);
        // QSaveFile writes to a temporary file and puts it in place on commit, so a reader does
        // not meet a half-written tile.
        QSaveFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(encoded(tile, alpha)) < 0
            || !file.commit())
            allWritten = false;
    }
    const QString thumbPath = m_cache.thumbnailPath(capture.noteRecordName, capture.recordName);
    QSaveFile thumb(thumbPath);
    if (thumbPath.isEmpty() || !thumb.open(QIODevice::WriteOnly)
        || thumb.write(capture.thumbnail.value_or(capture.image)) < 0 || !thumb.commit())
        allWritten = false;
    if (!allWritten)
        return false;
    // Written last: until then a new picture's token differs from the stored one and
    // hasCurrentImageTiles answers false, also after an interrupted run.
    m_cache.defaults().setString(m_cache.tokenKey(capture.recordName), capture.token);
    return true;
}

QRectF aspectFitRect(const QSizeF &picture, double width, double height)
{
    const double rw = picture.width() / width, rh = picture.height() / height;
    // The larger ratio decides which side is filled: 200 × 100 in 100 × 100 gives rw = 2 and rh =
    // 1, so width 100, height 50 and y = 25.
    if (rw > 0 && rw > rh)
        return QRectF(0, height / 2 - (picture.height() / rw) / 2, width, picture.height() / rw);
    if (rh > 0) {
        const double x = width / 2 - (picture.width() / rh) / 2;
        return QRectF(x, 0, width - 2 * x, height);
    }
    return {};
}

}  // namespace annotations
