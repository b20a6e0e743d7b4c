/*
 * Paints an image layer from its cut tiles, or from a thumbnail while they are not current.
 * Painting drives the requests: a paint without current tiles asks for them through the throttle,
 * and the answer comes back in tilesAnswered. That either repaints at once or schedules a later
 * repaint, which runs through the same path and may ask again.
 */
#include "annotations/layers/TiledImageItem.h"

#include "annotations/layers/LayerGeometry.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionGraphicsItem>
#include <QTimer>

namespace annotations {

namespace {

Q_LOGGING_CATEGORY(lcTiles, "inkwarden.layers.tiles", QtWarningMsg)

// Decoded tiles kept per layer, in tiles of at most 504 × 504 pixels (about 1 MB each).
constexpr int kKeptTiles = 24;

}  // namespace

TiledImageItem::TiledImageItem(QGraphicsItem *parent) : LayerItem(parent), m_tiles(kKeptTiles)
{
    // Without this flag Qt fills exposedRect with the whole bounding rectangle, and paint would
    // plan and load tiles far outside the visible area.
    setFlag(ItemUsesExtendedStyleOption);
    // The throttle compares readings of this one clock, so it has to run before the first paint.
    m_clock.start();
}

void TiledImageItem::setSource(Source source)
{
    m_source = std::move(source);
    update();
}

void TiledImageItem::setPicture(const std::optional<TiledPicture> &picture)
{
    const QString oldToken = m_picture ? m_picture->snapshot.token : QString();
    const QString newToken = picture ? picture->snapshot.token : QString();
    // The kept tiles are keyed by tile index alone, so tiles of another picture would be taken for
    // this one's.
    if (oldToken != newToken)
        m_tiles.clear();
    m_picture = picture;
    update();
}

double TiledImageItem::tileEdgePixels() const
{
    return tiledTileEdgePixels(contentsScale());
}

QImage TiledImageItem::tile(const PlannedTile &planned)
{
    if (QImage *kept = m_tiles.object(planned.index))
        return *kept;
    // A tile that can't be read is not kept, so the next paint that needs it tries again. The
    // QCache owns the inserted copy and may delete it on a later insert, which is why callers get
    // a QImage by value and not a pointer.
    const QImage image = m_source.cache->tileImage(m_picture->snapshot, planned.row, planned.column);
    if (!image.isNull())
        m_tiles.insert(planned.index, new QImage(image));
    return image;
}

void TiledImageItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    if (!m_picture)
        return;
    const QRectF B = layerBounds();
    qCDebug(lcTiles) << "TiledLayer draw" << painter->worldTransform().m11();
    if (m_source.cache && m_source.cache->hasCurrentImageTiles(m_picture->snapshot)) {
        const TileGrid grid{B.size(), m_picture->pictureSize, m_picture->snapshot.columns, m_picture->rows};
        const QRectF clip = option ? option->exposedRect.intersected(B) : B;
        painter->save();
        painter->setClipRect(B, Qt::IntersectClip);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        for (const PlannedTile &planned : tilesInClip(grid, clip)) {
            const QImage image = tile(planned);
            if (image.isNull())
                continue;
            // A stored row or column count larger than the picture needs can plan tiles that lie
            // wholly outside the layer; these are skipped.
            const QRectF rect = tileRect(grid, planned, image.size());
            if (rect.intersected(B).isEmpty())
                continue;
            qCDebug(lcTiles) << "tile draw" << rect;
            painter->drawImage(rect, image);
        }
        painter->restore();
        return;
    }
    requestTilesIfAllowed();
    if (m_source.thumbnail) {
        const QImage thumbnail = m_source.thumbnail();
        if (!thumbnail.isNull()) {
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawImage(B, thumbnail);
        }
    }
}

void TiledImageItem::requestTilesIfAllowed()
{
    if (!m_source.makeTiles || !m_picture)
        return;
    // Copied for the callback, so that the answer is matched to the picture it was asked for even
    // if setPicture has run since.
    const QString token = m_picture->snapshot.token;
    const bool failed = m_source.cutter && m_source.cutter->hasFailed(token);
    if (!m_throttle.shouldRequest(token, failed, m_clock.elapsed()))
        return;
    // The answer may arrive after the item is gone; the QPointer is null by then.
    QPointer<TiledImageItem> self(this);
    m_source.makeTiles([self, token] {
        if (self)
            self->tilesAnswered(token);
    });
}

void TiledImageItem::tilesAnswered(const QString &token)
{
    // An answer for a picture replaced meanwhile does not count as current, and the throttle
    // ignores it as well.
    const bool current = m_picture && m_picture->snapshot.token == token && m_source.cache &&
                         m_source.cache->hasCurrentImageTiles(m_picture->snapshot);
    const bool failed = m_source.cutter && m_source.cutter->hasFailed(token);
    const qint64 pause = m_throttle.requestFinished(token, current, failed, m_clock.elapsed());
    // A pause of -1 schedules nothing, so the thumbnail stays until something else causes a
    // repaint. The timer has the item as its context and does not fire once the item is destroyed.
    if (current)
        update();
    else if (pause >= 0)
        QTimer::singleShot(int(pause), this, [this] { update(); });
}

}  // namespace annotations
