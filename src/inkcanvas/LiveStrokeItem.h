#pragma once

#include <QColor>
#include <QGraphicsObject>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPoint>
#include <QRectF>

namespace inkcanvas {

// One stroke drawn live. Finished parts are rasterised once into tiles of a per-stroke buffer at the
// resolution of the view; the tail, which may still change, is drawn over a copy of the tiles it
// touches on each paint. The whole is composited at the brush's plane opacity, so overlapping pieces
// never darken each other. The cost of a new sample depends on its own segment, never on the length
// of the stroke. Item coordinates are note (or card) coordinates.
class LiveStrokeItem final : public QGraphicsObject {
    Q_OBJECT
public:
    // `pixelsPerPoint`: the buffer's resolution (zoom × device pixel ratio when the stroke began).
    LiveStrokeItem(const QColor &color, double opacity, double pixelsPerPoint, QGraphicsItem *parent = nullptr);

    // A finished piece between two sample centres, each with its width: a round-capped segment (a dot
    // when both ends coincide).
    void addSegment(const QPointF &from, double fromWidth, const QPointF &to, double toWidth);
    // The part that may still change, as pieces of the same kind; replaces the previous tail.
    struct Piece {
        QPointF from;
        double fromWidth = 0;
        QPointF to;
        double toWidth = 0;
    };
    void setTail(const QList<Piece> &tail);
    // Rasterises the tail for good (the stroke ended).
    void finish();

    QColor color() const { return m_color; }
    double strokeOpacity() const { return m_opacity; }
    // The covered area in item coordinates.
    QRectF strokeBounds() const { return m_bounds; }
    int tileCount() const { return int(m_tiles.size()); }

    // The tiles the stroke has reached, whole: it grows only when the stroke enters a new tile, since every
    // change of an item's shape repaints all of it.
    QRectF boundingRect() const override { return m_itemRect; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // Paints without a scene (self-driven canvases and tests): the same as paint.
    void paintInto(QPainter &painter, const QRectF &exposed) const;

    static constexpr int kTilePixels = 256;

private:
    QRectF tileRect(const QPoint &tile) const;
    void rasterise(const Piece &piece);
    static void drawPiece(QPainter &painter, const Piece &piece, const QColor &color);
    QRectF pieceBounds(const Piece &piece) const;
    void cover(const QRectF &area);

    QColor m_color;
    double m_opacity;
    double m_scale;
    QHash<QPoint, QImage> m_tiles;
    QList<Piece> m_tail;
    QRectF m_tailBounds;
    QRectF m_bounds;
    QRectF m_itemRect;  // m_bounds grown to whole tiles
};

}  // namespace inkcanvas
