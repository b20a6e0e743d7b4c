#pragma once

#include "annotations/layers/LayerItem.h"

#include <functional>
#include <memory>

namespace persistence {
class Annotation;
}

namespace annotations {

class IAnnotLayer;

// The layer right behind an image record's tiled layer: it draws the record's whole thumbnail once,
// stretched over its bounds, so the picture never shows empty while tiles are missing; the tiles cover
// it once they are drawn. It follows its main layer only when told (syncGeometry).
class IBackLayer : public LayerItem {
public:
    explicit IBackLayer(QGraphicsItem *parent = nullptr);

    // The image record drawn; null for a group, and before configure.
    const std::shared_ptr<persistence::Annotation> &annotation() const { return m_annotation; }

    // Takes the owner's record (when it is an annotation) and picture, copies the main layer's geometry
    // and draws. The owner's main layer must exist.
    void configure(IAnnotLayer &owner);
    // Copies bounds, transform and position of the owner's main layer and sorts just behind it (a z value
    // 1e-6 lower). Draws nothing anew: the picture stretches with the bounds.
    void syncGeometry(const IAnnotLayer &owner);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    std::shared_ptr<persistence::Annotation> m_annotation;
    std::function<QImage()> m_picture;
};

}  // namespace annotations
