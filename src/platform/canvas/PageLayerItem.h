#pragma once

#include "platform/canvas/CanvasDocument.h"
#include "platform/canvas/TileKey.h"

#include <QGraphicsItem>

#include <functional>
#include <memory>

namespace canvas {

class TileCache;
class TileLoader;

// The bottom layer of the note canvas: every page of the shown document drawn from tiles of the current
// bucket (TilePainter), then the page's decoration (the note's watermark). One item for all pages, so
// a long note costs one item; it draws only the pages the exposed rectangle meets.
class PageLayerItem : public QGraphicsItem {
public:
    // Draws over a page after its picture: painter in page points, origin at the page's upper-left corner.
    using Decoration = std::function<void(QPainter &painter, int pageIndex, const QSizeF &pageSize)>;

    PageLayerItem(TileCache &cache, const TileLoader &loader);

    void setDocument(std::shared_ptr<const CanvasDocument> document);
    void setBucket(int bucket);
    int bucket() const { return m_bucket; }
    void setDecoration(Decoration decoration);
    // Redraws the part of the layer a tile covers.
    void tileArrived(const TileKey &key);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    TileCache &m_cache;
    const TileLoader &m_loader;
    std::shared_ptr<const CanvasDocument> m_document;
    int m_bucket = 0;
    Decoration m_decoration;
};

}  // namespace canvas
