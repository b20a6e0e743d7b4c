#pragma once

#include "annotations/layers/LayerItem.h"

#include <QColor>
#include <QPainterPath>
#include <QString>

#include <optional>

namespace annotations {

// The layer of a custom stamp: the stamp's outline (a rounded box or a tag), tinted inside, with its
// caption in bold Helvetica.
class StampLayerItem : public LayerItem {
public:
    explicit StampLayerItem(QGraphicsItem *parent = nullptr);

    // Draws the stamp from these values; a missing colour is the stamp green, a missing caption "AAA",
    // and the caption is upper-cased unless `capitalized` is false. `rect` is the record's rectangle.
    void drawStamp(const std::optional<QString> &caption, const std::optional<QColor> &color,
                   std::optional<bool> capitalized, std::optional<int> boxStyle, const QRectF &rect,
                   double fontSize);

    QString shownCaption() const { return m_caption; }
    double fontSize() const { return m_fontSize; }
    QColor color() const { return m_color; }
    QPainterPath outline() const { return m_path; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QString m_caption;
    QColor m_color;
    std::optional<int> m_boxStyle;
    double m_fontSize = 12;
    QPainterPath m_path;
    double m_lineWidth = 0;
};

}  // namespace annotations
