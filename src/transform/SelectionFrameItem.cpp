/*
 * Paints a finished frame layout as one graphics item. setLayout stores the layout and works out
 * the bounds once, so boundingRect only returns a stored value, and paint then walks the same
 * elements with the same elementTurn, which keeps the drawing inside those bounds. Handle pictures
 * are loaded on first use and kept by name.
 */
#include "transform/SelectionFrameItem.h"

#include <QPainter>
#include <algorithm>
#include <QSvgRenderer>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initTransformFramePictures()
{
    // A function-local static runs the registration once, however many items are created.
    static const bool done = [] {
        Q_INIT_RESOURCE(transformpictures);
        return true;
    }();
    Q_UNUSED(done);
}

namespace transform {

namespace {

// The element's path turned by its angle about the centre of its own box.
QTransform elementTurn(const FrameElement &element)
{
    if (element.angle == 0)
        return {};
    const QPointF c = element.path.boundingRect().center();
    QTransform t;
    t.translate(c.x(), c.y());
    t.rotate(element.angle);
    t.translate(-c.x(), -c.y());
    return t;
}

}  // namespace

SelectionFrameItem::SelectionFrameItem(QGraphicsItem *parent) : QGraphicsObject(parent)
{
    initTransformFramePictures();
}

SelectionFrameItem::~SelectionFrameItem() = default;

void SelectionFrameItem::setLayout(const SelectionFrameLayout &layout)
{
    // Must come before m_bounds changes, because the scene still needs the old rectangle to update
    // its index and repaint the area being left.
    prepareGeometryChange();
    m_layout = layout;
    m_bounds = QRectF();
    for (const FramedElements &object : m_layout.objects)
        for (const FrameElement &e : object.elements) {
            const QRectF box = elementTurn(e).map(e.path).boundingRect();
            m_bounds |= box.adjusted(-e.lineWidth, -e.lineWidth, e.lineWidth, e.lineWidth);
        }
    for (const GuideLine &guide : m_layout.guides) {
        // A vertical or horizontal guide spans a rectangle without area, so the padding is what
        // makes it count in the bounds; normalized() handles a line drawn right to left or
        // upwards.
        const double w = std::max(guide.width, 1.0);
        m_bounds |= QRectF(guide.line.p1(), guide.line.p2()).normalized().adjusted(-w, -w, w, w);
    }
    update();
}

QRectF SelectionFrameItem::boundingRect() const
{
    return m_bounds;
}

QSvgRenderer *SelectionFrameItem::renderer(const QString &name)
{
    // A picture that fails to load is cached too and not tried again; paint skips it through
    // isValid().
    auto found = m_renderers.find(name);
    if (found == m_renderers.end())
        found = m_renderers.insert(name,
                                   std::make_shared<QSvgRenderer>(QStringLiteral(":/transform/%1.svg").arg(name)));
    return found->get();
}

void SelectionFrameItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing);
    for (const FramedElements &object : m_layout.objects)
        for (const FrameElement &e : object.elements) {
            painter->save();
            painter->setTransform(elementTurn(e), true);
            if (e.handle >= 0) {
                if (QSvgRenderer *svg = renderer(e.handleImage); svg && svg->isValid())
                    svg->render(painter, e.path.boundingRect());
            } else {
                // Dash patterns are counted in pen widths, so dividing by the width gives dashes
                // of 4 and gaps of 12 in item units: a width of 2 yields the pattern 2, 6. The
                // 0.01 floor prevents a division by zero.
                QPen pen(e.color, e.lineWidth);
                if (e.dashed)
                    pen.setDashPattern({4 / std::max(e.lineWidth, 0.01), 12 / std::max(e.lineWidth, 0.01)});
                painter->setPen(pen);
                painter->setBrush(e.whiteFill ? QBrush(Qt::white) : Qt::NoBrush);
                painter->drawPath(e.path);
            }
            painter->restore();
        }
    for (const GuideLine &guide : m_layout.guides) {
        painter->setPen(QPen(guide.color, guide.width));
        painter->drawLine(guide.line);
    }
}

}  // namespace transform
