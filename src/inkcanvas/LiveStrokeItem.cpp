#include "inkcanvas/LiveStrokeItem.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace inkcanvas {

LiveStrokeItem::LiveStrokeItem(const QColor &color, double opacity, double pixelsPerPoint, QGraphicsItem *parent)
    : QGraphicsObject(parent), m_color(color), m_opacity(opacity), m_scale(pixelsPerPoint > 0 ? pixelsPerPoint : 1)
{
    // Paints only what the view exposes, not every tile of the stroke.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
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
    // One filled outline: the hull of the circles round both ends (an arc of each joined by the two
    // tangents). Filling it is much cheaper than stroking a round-capped line, which flattens curves for
    // both caps, or filling two circles and the band between them. Pieces go into an opaque buffer, so
    // their outlines may overlap freely.
    const double r0 = piece.fromWidth / 2, r1 = piece.toWidth / 2;
    const QPointF d = piece.to - piece.from;
    const double length = std::hypot(d.x(), d.y());
    // Enough corners round a whole circle that the outline strays at most a tenth of a device pixel.
    const double pixels = std::max(r0, r1) * std::sqrt(std::abs(painter.transform().determinant()));
    const int corners = pixels <= 0.1 ? 4 : std::clamp(2 * int(std::ceil(M_PI / std::acos(1 - 0.1 / pixels))), 4, 128);
    QVarLengthArray<QPointF, 136> outline;
    auto arc = [&](const QPointF &centre, double radius, QPointF u, double sweep, int steps) {
        const double c = std::cos(sweep / steps), sn = std::sin(sweep / steps);
        for (int i = 0; i <= steps; ++i) {
            outline.append(centre + u * radius);
            u = QPointF(u.x() * c - u.y() * sn, u.x() * sn + u.y() * c);
        }
    };
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    if (length <= std::abs(r0 - r1) || length == 0) {
        // One end's circle holds the other: it is the piece.
        const bool fromLarger = r0 >= r1;
        arc(fromLarger ? piece.from : piece.to, fromLarger ? r0 : r1, QPointF(1, 0), 2 * M_PI, corners);
    } else {
        const QPointF along = d / length, across(-along.y(), along.x());
        // The tangents touch both circles where the radius makes this angle with the piece.
        const double cosine = (r0 - r1) / length, sine = std::sqrt(1 - cosine * cosine);
        const double front = 2 * std::acos(cosine);
        const int frontSteps = std::clamp(int(std::lround(corners * front / (2 * M_PI))), 1, corners - 1);
        arc(piece.to, r1, along * cosine - across * sine, front, frontSteps);
        arc(piece.from, r0, along * cosine + across * sine, 2 * M_PI - front, corners - frontSteps);
    }
    painter.drawPolygon(outline.data(), int(outline.size()));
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

void LiveStrokeItem::cover(const QRectF &area)
{
    m_bounds = m_bounds.isNull() ? area : m_bounds.united(area);
    if (m_itemRect.contains(area))
        return;
    // A new shape makes the scene repaint the whole item (the whole stroke, and the page under it), so
    // the shape grows by whole tiles: once per tile the stroke enters, not at every sample that reaches a
    // little further.
    const double side = kTilePixels / m_scale;
    const QRectF &wanted = m_bounds;
    prepareGeometryChange();
    m_itemRect = QRectF(QPointF(std::floor(wanted.left() / side) * side, std::floor(wanted.top() / side) * side),
                        QPointF((std::floor(wanted.right() / side) + 1) * side,
                                (std::floor(wanted.bottom() / side) + 1) * side));
}

void LiveStrokeItem::addSegment(const QPointF &from, double fromWidth, const QPointF &to, double toWidth)
{
    const Piece piece{from, fromWidth, to, toWidth};
    const QRectF bounds = pieceBounds(piece);
    cover(bounds);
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
    if (!m_tailBounds.isNull())
        cover(m_tailBounds);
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
    paintInto(*painter, option ? option->exposedRect : m_itemRect);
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
    // An opaque stroke darkens nothing where its pieces overlap (the tiles overlap them too): its tail is
    // drawn straight over the tiles, without composing a copy of each.
    const bool opaque = m_opacity >= 1;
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
            const bool underTail = !opaque && !m_tail.isEmpty() && target.intersects(m_tailBounds);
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
    if (opaque && !m_tail.isEmpty() && area.intersects(m_tailBounds)) {
        painter.setRenderHint(QPainter::Antialiasing);
        for (const Piece &piece : m_tail)
            drawPiece(painter, piece, m_color);
    }
    painter.restore();
}

}  // namespace inkcanvas
