#include "inkcanvas/LiveStrokeItem.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace inkcanvas {

LiveStrokeItem::LiveStrokeItem(const QColor &color, double opacity, double pixelsPerPoint, QGraphicsItem *parent)
    : QGraphicsObject(parent), m_color(color), m_opacity(opacity), m_scale(pixelsPerPoint > 0 ? pixelsPerPoint : 1)
{
    m_color.setAlphaF(1);
    if (color.alphaF() < 1)
        m_opacity *= color.alphaF();
}

QRectF LiveStrokeItem::tileRect(const QPoint &tile) const
{
    const double side = kTilePixels / m_scale;
    return QRectF(tile.x() * side, tile.y() * side, side, side);
}

void LiveStrokeItem::drawPiece(QPainter &painter, const Piece &piece, const QColor &color)
{
    // Pieces go into an opaque buffer, so their parts may overlap freely.
    if (piece.fromWidth == piece.toWidth) {
        painter.setPen(QPen(color, piece.fromWidth, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(piece.from, piece.from == piece.to ? piece.to + QPointF(1e-6, 0) : piece.to);
        return;
    }
    const double r0 = piece.fromWidth / 2, r1 = piece.toWidth / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(piece.from, r0, r0);
    painter.drawEllipse(piece.to, r1, r1);
    const QPointF d = piece.to - piece.from;
    const double length = std::hypot(d.x(), d.y());
    if (length > 0) {
        const QPointF n(-d.y() / length, d.x() / length);
        const QPointF body[] = {piece.from + n * r0, piece.to + n * r1, piece.to - n * r1, piece.from - n * r0};
        painter.drawPolygon(body, 4);
    }
}

QRectF LiveStrokeItem::pieceBounds(const Piece &piece) const
{
    const double r = std::max(piece.fromWidth, piece.toWidth) / 2 + 1 / m_scale;
    return QRectF(piece.from, piece.to).normalized().adjusted(-r, -r, r, r);
}

void LiveStrokeItem::rasterise(const Piece &piece)
{
    const QRectF bounds = pieceBounds(piece);
    const double side = kTilePixels / m_scale;
    const int x0 = int(std::floor(bounds.left() / side)), x1 = int(std::floor(bounds.right() / side));
    const int y0 = int(std::floor(bounds.top() / side)), y1 = int(std::floor(bounds.bottom() / side));
    for (int ty = y0; ty <= y1; ++ty) {
        for (int tx = x0; tx <= x1; ++tx) {
            const QPoint key(tx, ty);
            auto it = m_tiles.find(key);
            if (it == m_tiles.end()) {
                QImage tile(kTilePixels, kTilePixels, QImage::Format_ARGB32_Premultiplied);
                tile.fill(Qt::transparent);
                it = m_tiles.insert(key, tile);
            }
            QPainter painter(&*it);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(m_scale, m_scale);
            painter.translate(-tileRect(key).topLeft());
            drawPiece(painter, piece, m_color);
        }
    }
}

void LiveStrokeItem::addSegment(const QPointF &from, double fromWidth, const QPointF &to, double toWidth)
{
    const Piece piece{from, fromWidth, to, toWidth};
    const QRectF bounds = pieceBounds(piece);
    if (!m_bounds.contains(bounds)) {
        prepareGeometryChange();
        m_bounds = m_bounds.isNull() ? bounds : m_bounds.united(bounds);
    }
    rasterise(piece);
    update(bounds);
}

void LiveStrokeItem::setTail(const QList<Piece> &tail)
{
    const QRectF old = m_tailBounds;
    m_tail = tail;
    m_tailBounds = QRectF();
    for (const Piece &piece : tail) {
        const QRectF b = pieceBounds(piece);
        m_tailBounds = m_tailBounds.isNull() ? b : m_tailBounds.united(b);
    }
    if (!m_tailBounds.isNull() && !m_bounds.contains(m_tailBounds)) {
        prepareGeometryChange();
        m_bounds = m_bounds.isNull() ? m_tailBounds : m_bounds.united(m_tailBounds);
    }
    if (!old.isNull())
        update(old);
    if (!m_tailBounds.isNull())
        update(m_tailBounds);
}

void LiveStrokeItem::finish()
{
    for (const Piece &piece : std::as_const(m_tail))
        rasterise(piece);
    m_tail.clear();
    m_tailBounds = QRectF();
}

void LiveStrokeItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    paintInto(*painter, option ? option->exposedRect : m_bounds);
}

void LiveStrokeItem::paintInto(QPainter &painter, const QRectF &exposed) const
{
    const QRectF area = exposed.isNull() ? m_bounds : exposed.intersected(m_bounds);
    if (area.isEmpty())
        return;
    const double side = kTilePixels / m_scale;
    const int x0 = int(std::floor(area.left() / side)), x1 = int(std::floor(area.right() / side));
    const int y0 = int(std::floor(area.top() / side)), y1 = int(std::floor(area.bottom() / side));
    painter.save();
    painter.setOpacity(painter.opacity() * m_opacity);
    for (int ty = y0; ty <= y1; ++ty) {
        for (int tx = x0; tx <= x1; ++tx) {
            const QPoint key(tx, ty);
            const QRectF rect = tileRect(key);
            // Only the exposed part of the tile, in whole buffer pixels.
            const QRect pixels = QRectF((area.intersected(rect).topLeft() - rect.topLeft()) * m_scale,
                                        area.intersected(rect).size() * m_scale)
                                     .toAlignedRect()
                                     .intersected(QRect(0, 0, kTilePixels, kTilePixels));
            if (pixels.isEmpty())
                continue;
            const QRectF target(rect.topLeft() + QPointF(pixels.topLeft()) / m_scale, QSizeF(pixels.size()) / m_scale);
            const auto it = m_tiles.constFind(key);
            const bool underTail = !m_tail.isEmpty() && target.intersects(m_tailBounds);
            if (!underTail) {
                if (it != m_tiles.constEnd())
                    painter.drawImage(target, *it, QRectF(pixels));
                continue;
            }
            // The tail joins the finished ink in one picture, so the two never overlap twice.
            QImage composed;
            if (it != m_tiles.constEnd()) {
                composed = it->copy(pixels);
            } else {
                composed = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
                composed.fill(Qt::transparent);
            }
            QPainter tail(&composed);
            tail.setRenderHint(QPainter::Antialiasing);
            tail.scale(m_scale, m_scale);
            tail.translate(-target.topLeft());
            for (const Piece &piece : m_tail)
                drawPiece(tail, piece, m_color);
            tail.end();
            painter.drawImage(target, composed);
        }
    }
    painter.restore();
}

}  // namespace inkcanvas
