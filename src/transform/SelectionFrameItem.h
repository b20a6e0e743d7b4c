#pragma once

#include "transform/SelectionFrame.h"

#include <QGraphicsObject>
#include <QHash>

#include <memory>

class QSvgRenderer;

namespace transform {

// Draws a selection frame layout on the canvas's scene, in note space: outlines (dashed for plain
// groups), white edge squares and shape dots, and the corner handle images, each turned with its object.
// The layout is replaced as a whole; one item for the whole selection.
class SelectionFrameItem final : public QGraphicsObject {
public:
    explicit SelectionFrameItem(QGraphicsItem *parent = nullptr);
    ~SelectionFrameItem() override;

    void setLayout(const SelectionFrameLayout &layout);
    const SelectionFrameLayout &frameLayout() const { return m_layout; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QSvgRenderer *renderer(const QString &name);

    SelectionFrameLayout m_layout;
    QRectF m_bounds;
    QHash<QString, std::shared_ptr<QSvgRenderer>> m_renderers;
};

}  // namespace transform
