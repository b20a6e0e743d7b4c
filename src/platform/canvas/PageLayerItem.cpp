/*
 * Paints the pages that meet the exposed area from cached tiles, and repaints just a tile's own
 * rectangle when that tile arrives. Item coordinates are note space; each page is painted with the
 * origin moved to its top-left corner. The cache and loader are held by reference and must outlive
 * the item's painting.
 */
#include "platform/canvas/PageLayerItem.h"

#include "platform/canvas/TileGrid.h"
#include "platform/canvas/TileLoader.h"
#include "platform/canvas/TilePainter.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace canvas {

PageLayerItem::PageLayerItem(TileCache &cache, const TileLoader &loader) : m_cache(cache), m_loader(loader)
{
    // Without this flag exposedRect is the whole bounding rectangle, and each paint would go
    // through all the pages.
    setFlag(ItemUsesExtendedStyleOption);
}

void PageLayerItem::setDocument(std::shared_ptr<const CanvasDocument> document)
{
    // Must come before the document is swapped, since boundingRect is computed from it and the
    // scene needs the old area.
    prepareGeometryChange();
    m_document = std::move(document);
    update();
}

void PageLayerItem::setBucket(int bucket)
{
    if (bucket == m_bucket)
        return;
    m_bucket = bucket;
    update();
}

void PageLayerItem::setDecoration(Decoration decoration)
{
    m_decoration = std::move(decoration);
    update();
}

void PageLayerItem::tileArrived(const TileKey &key)
{
    if (!m_document || key.document != m_document->token || key.page < 0 || key.page >= m_document->pageCount())
        return;
    const CanvasPage &page = m_document->pages[size_t(key.page)];
    // The key's own bucket gives the area, as the tile may have been asked for before the zoom
    // changed.
    const QRectF inPage = TileGrid(page.cropInPage, key.bucket).pageRect(key.column, key.row);
    update(inPage.translated(page.noteRect.topLeft()));
}

QRectF PageLayerItem::boundingRect() const
{
    if (!m_document)
        return {};
    return QRectF(0, 0, m_document->layout.widestWidth(), m_document->layout.totalHeight());
}

void PageLayerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    if (!m_document)
        return;
    const QRectF exposed = option->exposedRect;
    const auto failed = [this](const TileKey &key) { return m_loader.hasFailed(key); };
    for (int index : m_document->layout.pagesMeeting(exposed)) {
        if (index >= m_document->pageCount())
            continue;
        const CanvasPage &page = m_document->pages[size_t(index)];
        painter->save();
        painter->translate(page.noteRect.topLeft());
        // Intersecting keeps the clip already set on the painter.
        painter->setClipRect(QRectF(QPointF(0, 0), page.noteRect.size()), Qt::IntersectClip);
        paintPageTiles(*painter, m_cache, *m_document, index, m_bucket,
                       exposed.translated(-page.noteRect.topLeft()), failed);
        if (m_decoration)
            m_decoration(*painter, index, page.noteRect.size());
        painter->restore();
    }
}

}  // namespace canvas
