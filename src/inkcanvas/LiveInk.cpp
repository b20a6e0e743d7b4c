/*
 * Draws a stroke while it is being made: touches go to the sampler, and redrawLive turns its
 * points into segments on a live item. Points the sampler counts as final are added once, while
 * the rest form a tail that is replaced at each redraw. A HighlighterAndPen brush gets a second
 * item, a constant-width band beneath the ink. Items belong either to this object's own list or to
 * the annotation view layer, and finished ones stay until clearCanvas, takeLiveLayers or
 * destruction.
 */
#include "inkcanvas/LiveInk.h"

#include <QDateTime>
#include <QGraphicsItem>

#include <algorithm>

namespace inkcanvas {

namespace {

// Seconds since 1 January 2001 (UTC) / 1000: later strokes lie above earlier ones.
double strokeDepth()
{
    // Milliseconds divided by 1e6 are thousands of seconds, so strokes begun 10 s apart differ by
    // 0.01 in depth.
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return double(reference.msecsTo(QDateTime::currentDateTimeUtc())) / 1e6;
}

}  // namespace

LiveInk::~LiveInk()
{
    // An item already destroyed elsewhere has a null QPointer, and deleting null does nothing.
    // Items handed out by takeLiveLayers are no longer in the list and survive.
    for (const QPointer<LiveStrokeItem> &item : std::as_const(m_layersAddedOnAnnotationView))
        delete item.data();
}

void LiveInk::setSelectedBrush(std::shared_ptr<ink::BrushBase> brush)
{
    // A null brush becomes a default one, because the drawing code dereferences selectedBrush()
    // unchecked.
    m_sampler.setBrush(brush ? std::move(brush) : std::make_shared<ink::BrushBase>());
}

LiveStrokeItem *LiveInk::makeLayer(const QColor &color, double opacity)
{
    const double pixels = m_sampler.scaleFactor() * m_pixelRatio;
    if (m_annotationViewLayer) {
        auto *item = new LiveStrokeItem(color, opacity, pixels, m_annotationViewLayer);
        // The item draws in canvas coordinates; its position subtracts the draw offset to place
        // them on the layer.
        item->setPos(-m_drawOffset);
        m_layersAddedOnAnnotationView.append(item);
        return item;
    }
    m_ownLayers.push_back(std::make_unique<LiveStrokeItem>(color, opacity, pixels));
    return m_ownLayers.back().get();
}

void LiveInk::newStrokeLayer()
{
    const ink::BrushBase &brush = *selectedBrush();
    m_curlayer = makeLayer(brush.color, float(brush.planeOpacity));
    m_curlayer->setZValue(strokeDepth());
}

void LiveInk::touchBeganEvent(const CanvasTouch &touch)
{
    if (selectedBrush()->name == values::BrushName::Connector)
        return;  // connectors are drawn by their own code
    // The sampler must hold the first point, and the count of drawn points must be back at 0,
    // before redrawLive runs below.
    m_sampler.begin(touch);
    m_drawnFinal = 0;
    newStrokeLayer();
    const ink::BrushBase &brush = *selectedBrush();
    if (brush.name == values::BrushName::HighlighterAndPen) {
        m_strokelayer = makeLayer(brush.highlighterColor, brush.highlighterOpacity);
        // The band lies 1e-6 under its ink, the depth of one millisecond, so it stays above
        // strokes begun earlier than that.
        m_strokelayer->setZValue(m_curlayer->zValue() - 1e-6);
        // Own layers are painted in list order, whatever their z value, so the new band moves from
        // the back of the list to the front: [a, ink, band] becomes [band, a, ink].
        if (!m_annotationViewLayer) {
            // Below everything the canvas drew.
            std::rotate(m_ownLayers.begin(), m_ownLayers.end() - 1, m_ownLayers.end());
        }
    } else {
        m_strokelayer = nullptr;
    }
    redrawLive();
}

int LiveInk::touchMovedEvent(const std::optional<ink::MyLine> &ruler, const QList<CanvasTouch> &touches)
{
    if (m_sampler.points().isEmpty())
        return 0;
    const int added = m_sampler.move(touches, ruler);
    if (m_sampler.points().size() >= 2 && added > 0)
        redrawLive();
    return added;
}

void LiveInk::redrawLive()
{
    const QList<ink::LinePoint> &p = m_sampler.points();
    if (p.isEmpty() || !m_curlayer)
        return;
    const ink::BrushBase &brush = *selectedBrush();
    const double band = brush.highlighterSize;
    const int finalCount = m_sampler.finalCount();
    auto centre = [&](int i) { return QPointF(p[i].avx, p[i].avy); };
    // Segment i joins points i − 1 and i, hence the start at 1. With 3 points drawn, 5 final and 7
    // in all, this adds 2–3 and 3–4, and the tail below takes 4–5 and 5–6.
    for (int i = std::max(m_drawnFinal, 1); i < finalCount; ++i) {
        m_curlayer->addSegment(centre(i - 1), p[i - 1].avsize, centre(i), p[i].avsize);
        if (m_strokelayer)
            m_strokelayer->addSegment(centre(i - 1), band, centre(i), band);
    }
    m_drawnFinal = std::max(m_drawnFinal, finalCount);
    QList<LiveStrokeItem::Piece> tail, bandTail;
    // The tail starts at the last final point, so it joins the fixed part without a gap.
    const int from = std::max(0, std::min(finalCount, int(p.size())) - 1);
    // A single point has no segment; a piece with equal ends stands in for it.
    if (p.size() == 1) {
        tail.append({centre(0), p[0].avsize, centre(0), p[0].avsize});
        bandTail.append({centre(0), band, centre(0), band});
    }
    for (int i = std::max(from, 0) + 1; i < p.size(); ++i) {
        tail.append({centre(i - 1), p[i - 1].avsize, centre(i), p[i].avsize});
        bandTail.append({centre(i - 1), band, centre(i), band});
    }
    m_curlayer->setTail(tail);
    if (m_strokelayer)
        m_strokelayer->setTail(bandTail);
    if (!m_annotationViewLayer && m_changed)
        m_changed();
}

void LiveInk::touchEndEvent()
{
    if (m_curlayer)
        m_curlayer->finish();
    if (m_strokelayer)
        m_strokelayer->finish();
    // The delegate is called before the sampler is cleared, so it can still read the stroke's
    // points.
    if (m_delegate)
        m_delegate->drawingViewDidEndStroke();
    m_sampler.clear();
    m_drawnFinal = 0;
}

// Forgets the current stroke but deletes no items; what was drawn stays visible.
void LiveInk::clearPoints()
{
    m_sampler.clear();
    m_drawnFinal = 0;
    m_curlayer = nullptr;
    m_strokelayer = nullptr;
}

void LiveInk::clearCanvas()
{
    m_sampler.clear();
    m_drawnFinal = 0;
    m_ownLayers.clear();
    for (const QPointer<LiveStrokeItem> &item : std::as_const(m_layersAddedOnAnnotationView))
        delete item.data();
    m_layersAddedOnAnnotationView.clear();
    // Both pointers referred to items deleted above.
    m_curlayer = nullptr;
    m_strokelayer = nullptr;
    if (m_changed)
        m_changed();
}

QList<QPointer<LiveStrokeItem>> LiveInk::takeLiveLayers()
{
    QList<QPointer<LiveStrokeItem>> taken;
    taken.swap(m_layersAddedOnAnnotationView);
    // The caller now holds these items, so the current pointers let go of them and later redraws
    // leave them untouched.
    if (m_curlayer && taken.contains(m_curlayer))
        m_curlayer = nullptr;
    if (m_strokelayer && taken.contains(m_strokelayer))
        m_strokelayer = nullptr;
    return taken;
}

int LiveInk::liveLayerCount() const
{
    return int(m_ownLayers.size()) + int(m_layersAddedOnAnnotationView.size());
}

}  // namespace inkcanvas
