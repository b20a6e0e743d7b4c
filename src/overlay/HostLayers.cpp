/*
 * Sorts an annotation's drawn and live parts into stacked host items and keeps those hosts in the
 * scene. One root item carries the hosts and the flash-card container, so the whole overlay is
 * placed, ordered and deleted through it. Page frames act on the same items: their separators go
 * into the lowest host, their mask becomes the clip of the others.
 */
#include "overlay/HostLayers.h"

#include "overlay/PageFrames.h"
#include "overlay/PageSeparatorsItem.h"

#include <QGraphicsScene>

namespace overlay {

using annotations::AnnotationKind;

HostLayer layerHostFor(AnnotationKind kind, std::optional<values::BrushName> brush)
{
    // Ink without a known brush compares unequal to the highlighter and goes to the draw host.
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
    // Mouse presses pass through a host to whatever lies beneath it.
    setAcceptedMouseButtons(Qt::NoButton);
}

void HostItem::setClipShape(const std::optional<QPainterPath> &clip)
{
    // Must run before `m_clipBounds` changes, since boundingRect() returns it and the scene
    // indexes items by their old bounds.
    prepareGeometryChange();
    m_clip = clip;
    m_clipBounds = clip ? clip->boundingRect() : QRectF();
    setFlag(ItemClipsChildrenToShape, clip.has_value());
    setFlag(ItemHasNoContents, !clip.has_value());
    update();
}

QPainterPath HostItem::shape() const
{
    return m_clip.value_or(QPainterPath());
}

HostLayers::HostLayers(QGraphicsScene &scene, double z) : m_root(new HostItem)
{
    m_root->setZValue(z);
    scene.addItem(m_root);
    for (int i = 0; i < kHostLayerCount; ++i) {
        m_hosts[size_t(i)] = new HostItem(m_root);
        // The z value is the HostLayer number, so reordering the enum reorders the stack.
        m_hosts[size_t(i)]->setZValue(i);
    }
    m_flashCards = new HostItem(m_root);
    m_flashCards->setZValue(kHostLayerCount);
}

void HostLayers::showPageFrames(const PageFrames &frames)
{
    // Made with the first separators: until then the lowest host holds only what others put there.
    if (!m_separators && !frames.separators().isEmpty())
        m_separators = new PageSeparatorsItem(host(HostLayer::PageSeparator));
    if (m_separators)
        m_separators->setSeparators(frames.separators());
    // The flash cards' clip stands for that of all clipped hosts, because they are set together
    // below. An unchanged mask thus costs no repaint.
    if (m_flashCards->clipShape() == frames.mask())
        return;
    // The separators run along the wider page's edge, beside the narrower one too.
    for (HostItem *host : m_hosts) {
        if (host != m_hosts[size_t(HostLayer::PageSeparator)])
            host->setClipShape(frames.mask());
    }
    m_flashCards->setClipShape(frames.mask());
}

HostLayers::~HostLayers()
{
    // The QPointer is null when the scene has already deleted the root, and deleting null does
    // nothing.
    delete m_root.data();
}

}  // namespace overlay
