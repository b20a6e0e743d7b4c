/*
 * Keeps separators sorted by height so that painting can find the first one near the exposed area
 * by binary search and stop once past it. setSeparators replaces the lines and their bounds
 * together.
 */
#include "overlay/PageSeparatorsItem.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace overlay {

namespace {

// The layer of a separator reaches this far above and below its line.
constexpr double kSeparatorReach = 5;

}  // namespace

PageSeparatorsItem::PageSeparatorsItem(QGraphicsItem *parent) : QGraphicsItem(parent)
{
    // Without this flag Qt passes the whole bounding rectangle as exposedRect, and a paint would
    // walk all the lines.
    setFlag(ItemUsesExtendedStyleOption);
    setAcceptedMouseButtons(Qt::NoButton);
}

void PageSeparatorsItem::setSeparators(const QList<PageSeparator> &separators)
{
    std::vector<PageSeparator> sorted(separators.begin(), separators.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PageSeparator &a, const PageSeparator &b) { return a.y < b.y; });
    if (sorted == m_separators)
        return;
    QRectF bounds;
    for (const PageSeparator &s : sorted)
        bounds |= QRectF(std::min(s.x0, s.x1), s.y - kSeparatorReach, std::abs(s.x1 - s.x0), 2 * kSeparatorReach);
    // Has to come before m_bounds changes, since the scene still needs the old rectangle to update
    // its index.
    prepareGeometryChange();
    m_separators = std::move(sorted);
    m_bounds = bounds;
    update();
}

void PageSeparatorsItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    if (m_separators.empty())
        return;
    const QRectF exposed = option->exposedRect;
    const auto from = std::lower_bound(m_separators.begin(), m_separators.end(), exposed.top() - kSeparatorReach,
                                       [](const PageSeparator &s, double y) { return s.y < y; });
    // One device pixel in item units, for lines that would otherwise fade out when zoomed out.
    const double scale = std::hypot(painter->worldTransform().m21(), painter->worldTransform().m22());
    const double pixel = scale > 0 ? 1 / scale : 0;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (auto it = from; it != m_separators.end() && it->y <= exposed.bottom() + kSeparatorReach; ++it) {
        QPen pen(QColor(it->dark ? Qt::black : Qt::lightGray), std::max(it->width, pixel));
        // The default square cap would run past x0 and x1 by half the pen width.
        pen.setCapStyle(Qt::FlatCap);
        painter->setPen(pen);
        painter->drawLine(QPointF(it->x0, it->y), QPointF(it->x1, it->y));
    }
    painter->restore();
}

}  // namespace overlay
