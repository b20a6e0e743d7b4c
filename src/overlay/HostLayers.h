#pragma once

#include "annotations/AnnotationKinds.h"

#include <QGraphicsObject>
#include <QPainterPath>
#include <QPointer>

#include <array>
#include <optional>

class QGraphicsScene;

namespace overlay {

class PageFrames;
class PageSeparatorsItem;

// The host items of the overlay, bottom to top. Form fields lie under images and shapes; the live
// highlighter canvas lies above shapes and under pen ink and text boxes.
enum class HostLayer {
    PageSeparator,
    Video,
    Highlight,
    Widget,
    Image,
    Shape,
    HighlightDraw,
    Draw,
    Text,
};
inline constexpr int kHostLayerCount = 9;

// Where the drawn part (layer and back layer) of a record goes: highlighter-marker ink under the
// highlight host, other ink under the draw host, images under the image host, everything else under the
// shape host.
HostLayer layerHostFor(annotations::AnnotationKind kind, std::optional<values::BrushName> brush);
// Where the live part (view) of a record goes: images, text boxes, form fields, and the video host for
// the rest.
HostLayer viewHostFor(annotations::AnnotationKind kind);

// An item that draws nothing and only parents others, optionally clipping what they draw to a path.
class HostItem final : public QGraphicsObject {
public:
    explicit HostItem(QGraphicsItem *parent = nullptr);
    // Clips the hosted items to the path; none: no clip. (A clipping item counts as having contents:
    // the scene skips the children of an item without contents whenever it clips them.)
    void setClipShape(const std::optional<QPainterPath> &clip);
    const std::optional<QPainterPath> &clipShape() const { return m_clip; }
    QRectF boundingRect() const override { return m_clipBounds; }
    QPainterPath shape() const override;
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}

private:
    std::optional<QPainterPath> m_clip;
    QRectF m_clipBounds;
};

// The nine host items as parents in the scene, in their fixed z-order under one root item, with the
// flash-card container above them. While the page frames hold a mask, the hosts (the separators' own
// excepted) and the flash cards clip what they hold to it, so that nothing shows in the margins beside narrower pages; items parented
// to the root itself (the lasso, drop feedback) are not clipped. The page separators are drawn in the
// lowest host. The root is added to the scene; this
// object deletes it (and with it every hosted item) when destroyed, unless the scene deleted it first.
class HostLayers {
public:
    // `z` places the whole overlay among the canvas's other layers.
    HostLayers(QGraphicsScene &scene, double z = 0);
    ~HostLayers();
    HostLayers(const HostLayers &) = delete;
    HostLayers &operator=(const HostLayers &) = delete;

    QGraphicsItem *root() const { return m_root.data(); }
    QGraphicsItem *host(HostLayer layer) const { return m_hosts[size_t(layer)]; }
    QGraphicsItem *flashCards() const { return m_flashCards; }

    // Draws the frames' separators and clips the hosts to their mask (none: no clip).
    void showPageFrames(const PageFrames &frames);
    // The separators' item; none before the first separators were shown.
    PageSeparatorsItem *separators() const { return m_separators; }

private:
    QPointer<HostItem> m_root;
    PageSeparatorsItem *m_separators = nullptr;
    std::array<HostItem *, kHostLayerCount> m_hosts{};
    HostItem *m_flashCards;
};

}  // namespace overlay
