#pragma once

#include "persistence/entities/AnnotationEntities.h"
#include "platform/foundation/UserDefaults.h"

#include <QImage>
#include <QMutex>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace foundation {
class WorkScheduler;
}

namespace annotations {

// The edge of one image tile: pixels in the tile files, points in the layers that show them.
inline constexpr int imageTileEdge = 504;

// The picture in stored image bytes; a null image when they do not decode.
QImage decodePicture(const QByteArray &data);
// The stored thumbnail, else the stored image, decoded; null when neither decodes.
QImage storedThumbnailImage(const persistence::Annotation &annotation);

// Stores a new picture: PNG with alpha, else JPEG 0.9; a thumbnail fitting 504 × 504 points when it is
// larger; pixel size, tile counts and a new token, which makes earlier tiles stale. Saves nothing.
void setImage(persistence::Annotation &annotation, const QImage &picture);

// Whether a record name may name files: "Entity." followed by letters, digits and hyphens, nothing else.
// Record names arrive by sync, so file names are built only from names that pass.
bool isSafeRecordName(const QString &recordName);

// What drawing threads need to read an image record's tiles, taken on the record's context queue: no
// stored object is touched afterwards.
struct ImageTileSnapshot {
    QString noteRecordName;
    QString recordName;
    QString token;
    QSizeF size;
    int columns = 0;
};
std::optional<ImageTileSnapshot> imageTileSnapshot(const persistence::Annotation &annotation);

// The cached tile files of image records in one folder, and the user defaults that say which token
// they were cut from. Thread-safe.
class TileCache {
public:
    TileCache(QString folder, foundation::UserDefaults &defaults);

    QString folder() const { return m_folder; }
    // Empty for names that fail isSafeRecordName.
    QString tilePath(const QString &noteRecordName, const QString &recordName, int tile) const;
    QString thumbnailPath(const QString &noteRecordName, const QString &recordName) const;
    QString tokenKey(const QString &recordName) const;

    bool hasCurrentImageTiles(const ImageTileSnapshot &snapshot) const;
    QImage tileImage(const ImageTileSnapshot &snapshot, int row, int column) const;
    // The thumbnail file when the tiles are current, else nothing (callers then decode the record's own).
    QImage thumbnailImage(const ImageTileSnapshot &snapshot) const;

    foundation::UserDefaults &defaults() const { return m_defaults; }

private:
    QString m_folder;
    foundation::UserDefaults &m_defaults;
};

// Cuts the tiles and thumbnail file of image records in the background: one run per record at a time,
// on the work scheduler (the shared one unless given); a request while the record's run is going is dropped. A picture that does not
// decode, or whose files cannot all be written, is remembered for its token and not tried again; the
// token is written only when every file was written. Completions run on the main queue, always once.
class ImageTileCutter {
public:
    explicit ImageTileCutter(TileCache &cache, foundation::WorkScheduler *scheduler = nullptr);
    ~ImageTileCutter();

    // Captures the record's values on the calling (context) queue and starts a run.
    void makeImageTiles(const persistence::Annotation &annotation, std::function<void()> completion);
    // Whether the token's picture failed to tile.
    bool hasFailed(const QString &token) const;
    // Waits until no run is going (for shutdown and tests).
    void waitForDone();

private:
    struct Capture {
        QString token;
        QByteArray image;
        std::optional<QByteArray> thumbnail;
        QString noteRecordName;
        QString recordName;
    };
    bool cut(const Capture &capture) const;

    TileCache &m_cache;
    foundation::WorkScheduler &m_scheduler;
    QString m_group;  // this cutter's runs
    mutable QMutex m_mutex;
    QSet<QString> m_running;  // record names; guarded by m_mutex
    QSet<QString> m_failed;   // tokens; guarded by m_mutex
};

// The rectangle an image of the picture's size takes when fitted into width × height.
QRectF aspectFitRect(const QSizeF &picture, double width, double height);

}  // namespace annotations
