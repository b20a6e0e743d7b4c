#include "annotations/layers/ShapeLayerItem.h"

#include "annotations/VectorContent.h"

#include <QPainter>
#include <QTimer>

namespace annotations {

ShapeLayerItem::ShapeLayerItem(QGraphicsItem *parent) : LayerItem(parent)
{
}

ShapeLayerItem::~ShapeLayerItem()
{
    dropDeferredPath();
}

void ShapeLayerItem::dropDeferredPath()
{
    if (auto deferred = std::exchange(m_deferred, nullptr))
        deferred->cancel();
}

const std::optional<QPainterPath> &ShapeLayerItem::path() const
{
    makeDeferredPath();
    return m_path;
}

void ShapeLayerItem::setPath(const std::optional<QPainterPath> &path)
{
    prepareGeometryChange();
    dropDeferredPath();
    m_deferredBoundsShown = false;
    m_path = path;
    if (m_path)
        m_path->setFillRule(m_fillRule);
    update();
}

void ShapeLayerItem::setStrokeColor(const std::optional<QColor> &color)
{
    m_stroke = color;
    update();
}

void ShapeLayerItem::setFillColor(const QColor &color)
{
    m_fill = color;
    update();
}

void ShapeLayerItem::setLineWidth(double width)
{
    prepareGeometryChange();
    m_lineWidth = width;
    keepExactBounds();
    update();
}

void ShapeLayerItem::setLineCapAndJoin(Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    m_cap = cap;
    m_join = join;
    update();
}

void ShapeLayerItem::setFillRule(Qt::FillRule rule)
{
    m_fillRule = rule;
    if (m_path)
        m_path->setFillRule(rule);
    update();
}

void ShapeLayerItem::setDeferredPath(std::function<std::optional<QPainterPath>()> make)
{
    prepareGeometryChange();
    dropDeferredPath();
    m_deferred = std::make_shared<DeferredPath>(std::move(make));
    m_deferredBoundsShown = false;
    update();
}

void ShapeLayerItem::makeDeferredPath() const
{
    if (!m_deferred)
        return;
    const auto deferred = std::exchange(m_deferred, nullptr);
    m_deferredBoundsShown = true;
    if (auto made = deferred->take()) {
        m_path = std::move(made);
        m_path->setFillRule(m_fillRule);
    }
    // An outline within the margin keeps the deferred bounds for good: changing them would only draw
    // the item a second time. One reaching beyond gets its exact bounds once the paint is over.
    if (deferredBounds().contains(pathBounds()))
        return;
    auto *self = const_cast<ShapeLayerItem *>(this);
    QTimer::singleShot(0, self, [self] {
        if (!self->m_deferredBoundsShown)
            return;
        self->prepareGeometryChange();
        self->m_deferredBoundsShown = false;
        self->update();
    });
}

void ShapeLayerItem::layerBoundsChanged()
{
    keepExactBounds();
}

void ShapeLayerItem::keepExactBounds()
{
    // A geometry change is being prepared anyway: the bounds may as well become the path's own.
    if (!m_deferred)
        m_deferredBoundsShown = false;
}

QRectF ShapeLayerItem::deferredBounds() const
{
    const QRectF bounds = layerBounds();
    // The outline of a stroke lies in its bounds; its curves' control points may reach a little out.
    const double grow = m_lineWidth * 2 + 2 + 0.05 * (bounds.width() + bounds.height());
    return bounds.adjusted(-grow, -grow, grow, grow);
}

QRectF ShapeLayerItem::pathBounds() const
{
    QRectF rect = layerBounds();
    if (m_path && !m_path->isEmpty()) {
        // Mitred joins may reach out several line widths.
        const double grow = m_lineWidth * 2 + 1;
        rect = rect.united(m_path->controlPointRect().adjusted(-grow, -grow, grow, grow));
    }
    return rect;
}

QRectF ShapeLayerItem::boundingRect() const
{
    return m_deferred || m_deferredBoundsShown ? deferredBounds() : pathBounds();
}

void ShapeLayerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    makeDeferredPath();
    if (!m_path)
        return;
    VectorContent content;
    content.path = *m_path;
    content.fill = m_fill;
    content.stroke = m_stroke;
    content.lineWidth = m_lineWidth;
    content.cap = m_cap;
    content.join = m_join;
    paintVectorContent(*painter, content);
}

}  // namespace annotations
