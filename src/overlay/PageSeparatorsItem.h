#pragma once

#include "overlay/PageFrames.h"

#include <QGraphicsItem>

#include <vector>

namespace overlay {

// Draws the separators of a PageFrames (only those in the part being drawn): light grey, black where
// they are dark (the page-thumbnail host's). A line never gets thinner than one device pixel, so that
// the edge between two pages stays visible when zoomed out.
class PageSeparatorsItem final : public QGraphicsItem {
public:
    explicit PageSeparatorsItem(QGraphicsItem *parent = nullptr);

    void setSeparators(const QList<PageSeparator> &separators);
    const std::vector<PageSeparator> &separators() const { return m_separators; }

    QRectF boundingRect() const override { return m_bounds; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    std::vector<PageSeparator> m_separators;  // by y
    QRectF m_bounds;
};

}  // namespace overlay
