#pragma once

#include <QGraphicsObject>
#include <QImage>

namespace annotations {

// The base of the layers that show records on the overlay: an item with bounds that the layer object
// sets (its unscaled content size) and a position and transform that place it. Layers do not clip what
// they draw to their bounds.
class LayerItem : public QGraphicsObject {
public:
    explicit LayerItem(QGraphicsItem *parent = nullptr);

    QRectF layerBounds() const { return m_bounds; }
    void setLayerBounds(const QRectF &bounds);
    // The scale at which the layer's content is meant to be rendered (zoom times screen scale).
    double contentsScale() const { return m_contentsScale; }
    void setContentsScale(double scale) { m_contentsScale = scale; }
    // Asks for the layer to be drawn again.
    void setNeedsDisplay() { update(); }

    QRectF boundingRect() const override { return m_bounds; }

protected:
    // Called after the bounds changed (the geometry change is already prepared).
    virtual void layerBoundsChanged() {}

private:
    QRectF m_bounds;
    double m_contentsScale = 1;
};

// A layer without content of its own, or showing one picture stretched over its bounds (the cover of a
// covered group).
class PlainLayerItem : public LayerItem {
public:
    explicit PlainLayerItem(QGraphicsItem *parent = nullptr);

    QImage picture() const { return m_picture; }
    void setPicture(const QImage &picture);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QImage m_picture;
};

// The picture that fills the layer of a covered group ("b_qacoverback"), at the given pixel size.
QImage coverBackPicture(const QSize &pixels);

}  // namespace annotations
