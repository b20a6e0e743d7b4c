#include "overlay/HostLayers.h"

#include <QGraphicsScene>

namespace overlay {

using annotations::AnnotationKind;

HostLayer layerHostFor(AnnotationKind kind, std::optional<values::BrushName> brush)
{
    if (kind == AnnotationKind::BeautyInk)
        return brush == values::BrushName::HighlighterMarker ? HostLayer::Highlight : HostLayer::Draw;
    return kind == AnnotationKind::Stamp ? HostLayer::Image : HostLayer::Shape;
}

HostLayer viewHostFor(AnnotationKind kind)
{
    switch (kind) {
    case AnnotationKind::Stamp:
        return HostLayer::Image;
    case AnnotationKind::FreeText:
        return HostLayer::Text;
    case AnnotationKind::Widget:
        return HostLayer::Widget;
    default:
        return HostLayer::Video;
    }
}

HostItem::HostItem(QGraphicsItem *parent) : QGraphicsObject(parent)
{
    setFlag(ItemHasNoContents);
}

HostLayers::HostLayers(QGraphicsScene &scene, double z) : m_root(new HostItem)
{
    m_root->setZValue(z);
    scene.addItem(m_root);
    for (int i = 0; i < kHostLayerCount; ++i) {
        m_hosts[size_t(i)] = new HostItem(m_root);
        m_hosts[size_t(i)]->setZValue(i);
    }
    m_flashCards = new HostItem(m_root);
    m_flashCards->setZValue(kHostLayerCount);
}

HostLayers::~HostLayers()
{
    delete m_root.data();
}

}  // namespace overlay
