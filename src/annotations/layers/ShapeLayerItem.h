#pragma once

#include "annotations/layers/DeferredPath.h"
#include "annotations/layers/LayerItem.h"

#include <QColor>
#include <QPainterPath>

#include <functional>
#include <optional>

namespace annotations {

// A layer that fills and strokes one path, for ink strokes and shapes. Starts without a path, filled
// opaque black and not stroked, line width 1, flat caps, mitred joins, non-zero fill: a path drawn
// without further settings is a black shape. A line width of 0 strokes nothing.
class ShapeLayerItem : public LayerItem {
public:
    explicit ShapeLayerItem(QGraphicsItem *parent = nullptr);
    ~ShapeLayerItem() override;

    // The path; a deferred one is made now.
    const std::optional<QPainterPath> &path() const;
    // Nothing removes the path (the layer shows nothing). Drops a deferred path.
    void setPath(const std::optional<QPainterPath> &path);
    // A path made only when first needed (painted, or asked for by path()), so that a note of many
    // strokes does not build the outlines of pages never shown. Until then the layer keeps any path it
    // had, and its bounding rectangle is its layer bounds with a margin for the outline (a path reaching
    // beyond that gets its exact bounds right after it is made; one within it keeps them, so the item is
    // not drawn twice, until the next change of its geometry). Nothing from `make` changes nothing.
    void setDeferredPath(std::function<std::optional<QPainterPath>()> make);
    bool hasDeferredPath() const { return bool(m_deferred); }
    // The deferred path, for building it ahead on a worker (buildPathsAhead); null when there is none.
    // Whichever comes first makes it; a path replaced or dropped meanwhile is not built ahead.
    std::shared_ptr<DeferredPath> deferredPath() const { return m_deferred; }

    std::optional<QColor> strokeColor() const { return m_stroke; }
    void setStrokeColor(const std::optional<QColor> &color);
    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor &color);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);
    Qt::PenCapStyle lineCap() const { return m_cap; }
    Qt::PenJoinStyle lineJoin() const { return m_join; }
    void setLineCapAndJoin(Qt::PenCapStyle cap, Qt::PenJoinStyle join);
    Qt::FillRule fillRule() const { return m_fillRule; }
    void setFillRule(Qt::FillRule rule);

    // Bumped by whoever sets new content, so that a path decoded in the background for older content is
    // dropped when it arrives.
    quint64 contentGeneration() const { return m_generation; }
    quint64 nextContentGeneration() { return ++m_generation; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void layerBoundsChanged() override;

private:
    // Within a prepared geometry change: a path made from a deferral is bounded exactly from then on.
    void keepExactBounds();
    void dropDeferredPath();
    QRectF deferredBounds() const;
    QRectF pathBounds() const;
    // Makes a deferred path; the bounding rectangle stays the deferred one until the queued geometry
    // change, since this may run while the item is painted.
    void makeDeferredPath() const;

    mutable std::optional<QPainterPath> m_path;
    mutable std::shared_ptr<DeferredPath> m_deferred;
    // The path was made from a deferral and the bounding rectangle still says the deferred bounds: until
    // the queued geometry change for a path reaching beyond them, or for good when it lies within them
    // (until the next geometry change).
    mutable bool m_deferredBoundsShown = false;
    std::optional<QColor> m_stroke;
    QColor m_fill = Qt::black;
    double m_lineWidth = 1;
    Qt::PenCapStyle m_cap = Qt::FlatCap;
    Qt::PenJoinStyle m_join = Qt::MiterJoin;
    Qt::FillRule m_fillRule = Qt::WindingFill;
    quint64 m_generation = 0;
};

}  // namespace annotations
