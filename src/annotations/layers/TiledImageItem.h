#pragma once

#include "annotations/ImageData.h"
#include "annotations/layers/LayerItem.h"
#include "annotations/layers/TilePlan.h"
#include "annotations/layers/TileRequestThrottle.h"

#include <QCache>
#include <QElapsedTimer>

#include <functional>
#include <optional>

namespace annotations {

// What an image layer draws, read from its record on the record's queue.
struct TiledPicture {
    ImageTileSnapshot snapshot;
    QSizeF pictureSize;  // `imagewidth` × `imageheight`; empty when either is missing
    int rows = 0;        // `imagetilerowcount`, 0 when missing
};

// The tiled layer of an image record. While the record's tiles are current it draws the tiles that meet
// the exposed area, read from the tile cache (the last few kept decoded); otherwise it draws the record's
// thumbnail over its bounds and asks for the tiles to be cut, at most as often as TileRequestThrottle
// allows, never again for a picture the cutter failed on, and redraws once they are there.
class TiledImageItem : public LayerItem {
public:
    struct Source {
        TileCache *cache = nullptr;
        ImageTileCutter *cutter = nullptr;  // only asked whether a picture failed
        // Asks the cutter for the record's tiles; `done` runs on the main queue when it answered.
        std::function<void(std::function<void()> done)> makeTiles;
        // The record's thumbnail picture; null when it has none.
        std::function<QImage()> thumbnail;
    };

    explicit TiledImageItem(QGraphicsItem *parent = nullptr);

    void setSource(Source source);
    const std::optional<TiledPicture> &picture() const { return m_picture; }
    // A new token forgets the decoded tiles of the old one.
    void setPicture(const std::optional<TiledPicture> &picture);
    // The tile size of the layer in pixels at its contents scale (504 points).
    double tileEdgePixels() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QImage tile(const PlannedTile &planned);
    void requestTilesIfAllowed();
    void tilesAnswered(const QString &token);

    Source m_source;
    std::optional<TiledPicture> m_picture;
    QCache<int, QImage> m_tiles;
    TileRequestThrottle m_throttle;
    QElapsedTimer m_clock;
};

}  // namespace annotations
