#pragma once

#include <QGraphicsItem>
#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

namespace canvas {

// The columns and rows of stored tiles that meet a rectangle (item points), for tiles of `tileSize`
// device pixels drawn at `scale` pixels per point: columns floor(minX / w) to floor((maxX - 1) / w),
// rows likewise, where w and h are the tile's size in points. Empty for an empty rectangle or tile.
struct TileSpan {
    int firstColumn = 0;
    int lastColumn = -1;
    int firstRow = 0;
    int lastRow = -1;
    bool isEmpty() const { return lastColumn < firstColumn || lastRow < firstRow; }
};
TileSpan tileSpanOf(const QRectF &rect, const QSizeF &tileSize, double scaleX, double scaleY);

// A large image drawn from its stored tiles (an image annotation's tile files): only the tiles that meet
// what is drawn, at once (no fading in), each clipped to the image's rectangle. A missing tile ends the
// drawing of that pass; the tiles drawn before it stay. Always drawn at a content scale of 1: the tile
// size in points follows from the stored pixel size and the zoom alone.
class TilingView final : public QGraphicsItem {
public:
    // The tile at (row, column); a null image when it is missing.
    using TileSource = std::function<QImage(int row, int column)>;

    // `tileSize` in device pixels, `bounds` the image's rectangle in item points; `related` is kept for
    // the caller and never drawn.
    TilingView(TileSource tiles, std::optional<QSizeF> tileSize, std::optional<QRectF> bounds,
               TilingView *related = nullptr);

    const std::optional<QSizeF> &storedTileSize() const { return m_tileSize; }
    const std::optional<QRectF> &storedBounds() const { return m_bounds; }
    TilingView *tilingView() const { return m_related; }
    double contentScaleFactor() const { return 1; }
    // The view draws at a content scale of 1 whatever is asked.
    void setContentScaleFactor(double) {}

    // Draws the tiles meeting `rect` (item points) with the painter's scale; the tiles drawn, as
    // (row, column), in drawing order.
    std::vector<std::pair<int, int>> drawRect(QPainter &painter, const QRectF &rect) const;

    QRectF boundingRect() const override { return m_bounds.value_or(QRectF()); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    TileSource m_tiles;
    std::optional<QSizeF> m_tileSize;
    std::optional<QRectF> m_bounds;
    TilingView *m_related;
};

}  // namespace canvas
