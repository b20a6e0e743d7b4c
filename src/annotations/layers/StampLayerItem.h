#pragma once

#include "annotations/StampLook.h"
#include "annotations/layers/LayerItem.h"

#include <QColor>
#include <QPainterPath>
#include <QString>

#include <optional>

namespace annotations {

// The layer of a custom stamp, painted as StampLook.h says.
class StampLayerItem : public LayerItem {
public:
    explicit StampLayerItem(QGraphicsItem *parent = nullptr);

    // Draws the stamp from these values; a missing colour is the stamp green, a missing caption "AAA",
    // and the caption is upper-cased unless `capitalized` is false. `rect` is the record's rectangle; the
    // outline fills the layer's bounds (the record's unscaled extent), as stampLook says, and follows them
    // when they change.
    void drawStamp(const std::optional<QString> &caption, const std::optional<QColor> &color,
                   std::optional<bool> capitalized, std::optional<int> boxStyle, const QRectF &rect,
                   double fontSize);

    QString shownCaption() const { return m_look.caption; }
    double fontSize() const { return m_look.fontSize; }
    QColor color() const { return m_look.color; }
    QPainterPath outline() const { return m_look.outline; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void layerBoundsChanged() override;

private:
    struct Values {
        std::optional<QString> caption;
        std::optional<QColor> color;
        std::optional<bool> capitalized;
        std::optional<int> boxStyle;
        double fontSize = 12;
    };
    void rebuildLook();

    std::optional<Values> m_values;
    StampLook m_look;
};

}  // namespace annotations
