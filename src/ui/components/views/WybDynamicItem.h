#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>

namespace components {

// A plain object that a physics animation can move: a centre, a fixed unit bounds and a transform.
// The transform starts as all zeros, not as the identity.
class WybDynamicItem {
public:
    WybDynamicItem();

    QPointF center() const { return m_center; }
    void setCenter(const QPointF &center) { m_center = center; }
    QRectF bounds() const { return m_bounds; }
    QTransform transform() const { return m_transform; }
    void setTransform(const QTransform &transform) { m_transform = transform; }

private:
    QPointF m_center;
    QRectF m_bounds;
    QTransform m_transform;
};

}  // namespace components
