#include "inkcanvas/BeautifulDrawingView.h"

#include "platform/ui/PointerSample.h"

#include <QDateTime>
#include <QDebug>
#include <QGraphicsItem>
#include <QMouseEvent>
#include <QPainter>
#include <QTabletEvent>
#include <QTimer>

namespace inkcanvas {

namespace {

// Seconds since 1 January 2001 (UTC) / 1000: later strokes lie above earlier ones.
double strokeDepth()
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return double(reference.msecsTo(QDateTime::currentDateTimeUtc())) / 1e6;
}

}  // namespace

BeautifulDrawingView::BeautifulDrawingView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TabletTracking, false);
}

BeautifulDrawingView::~BeautifulDrawingView()
{
    for (const QPointer<LiveStrokeItem> &item : std::as_const(m_layersAddedOnAnnotationView))
        delete item.data();
}

void BeautifulDrawingView::setSelectedBrush(std::shared_ptr<ink::BrushBase> brush)
{
    m_sampler.setBrush(brush ? std::move(brush) : std::make_shared<ink::BrushBase>());
}

LiveStrokeItem *BeautifulDrawingView::makeLayer(const QColor &color, double opacity)
{
    const double pixels = m_sampler.scaleFactor() * m_pixelRatio;
    if (m_annotationViewLayer) {
        auto *item = new LiveStrokeItem(color, opacity, pixels, m_annotationViewLayer);
        item->setPos(-m_drawOffset);
        m_layersAddedOnAnnotationView.append(item);
        return item;
    }
    m_ownLayers.push_back(std::make_unique<LiveStrokeItem>(color, opacity, pixels));
    return m_ownLayers.back().get();
}

void BeautifulDrawingView::newStrokeLayer()
{
    const ink::BrushBase &brush = *selectedBrush();
    m_curlayer = makeLayer(brush.color, float(brush.planeOpacity));
    m_curlayer->setZValue(strokeDepth());
}

void BeautifulDrawingView::touchBeganEvent(const CanvasTouch &touch)
{
    if (isConnector())
        return;
    m_sampler.begin(touch);
    m_drawnFinal = 0;
    newStrokeLayer();
    const ink::BrushBase &brush = *selectedBrush();
    if (brush.name == values::BrushName::HighlighterAndPen) {
        m_strokelayer = makeLayer(brush.highlighterColor, brush.highlighterOpacity);
        m_strokelayer->setZValue(m_curlayer->zValue() - 1e-6);
        if (!m_annotationViewLayer) {
            // Below everything the canvas drew.
            std::rotate(m_ownLayers.begin(), m_ownLayers.end() - 1, m_ownLayers.end());
        }
    } else {
        m_strokelayer = nullptr;
    }
    redrawLive();
}

int BeautifulDrawingView::touchMovedEvent(const std::optional<ink::MyLine> &ruler, const QList<CanvasTouch> &touches)
{
    if (m_sampler.points().isEmpty())
        return 0;
    const int added = m_sampler.move(touches, ruler);
    if (m_sampler.points().size() >= 2 && added > 0)
        redrawLive();
    return added;
}

void BeautifulDrawingView::redrawLive()
{
    const QList<ink::LinePoint> &p = m_sampler.points();
    if (p.isEmpty() || !m_curlayer)
        return;
    const ink::BrushBase &brush = *selectedBrush();
    const double band = brush.highlighterSize;
    const int finalCount = m_sampler.finalCount();
    auto centre = [&](int i) { return QPointF(p[i].avx, p[i].avy); };
    for (int i = std::max(m_drawnFinal, 1); i < finalCount; ++i) {
        m_curlayer->addSegment(centre(i - 1), p[i - 1].avsize, centre(i), p[i].avsize);
        if (m_strokelayer)
            m_strokelayer->addSegment(centre(i - 1), band, centre(i), band);
    }
    m_drawnFinal = std::max(m_drawnFinal, finalCount);
    QList<LiveStrokeItem::Piece> tail, bandTail;
    const int from = std::max(0, std::min(finalCount, int(p.size())) - 1);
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
    if (!m_annotationViewLayer)
        update();
}

void BeautifulDrawingView::touchEndEvent()
{
    if (m_curlayer)
        m_curlayer->finish();
    if (m_strokelayer)
        m_strokelayer->finish();
    if (m_delegate)
        m_delegate->drawingViewDidEndStroke();
    m_sampler.clear();
    m_drawnFinal = 0;
}

void BeautifulDrawingView::clearPoints()
{
    m_sampler.clear();
    m_drawnFinal = 0;
    m_curlayer = nullptr;
    m_strokelayer = nullptr;
}

void BeautifulDrawingView::clearCanvas()
{
    m_sampler.clear();
    m_drawnFinal = 0;
    m_ownLayers.clear();
    for (const QPointer<LiveStrokeItem> &item : std::as_const(m_layersAddedOnAnnotationView))
        delete item.data();
    m_layersAddedOnAnnotationView.clear();
    m_curlayer = nullptr;
    m_strokelayer = nullptr;
    m_connectors.clear();
    hideConnectorFitMark();
    update();
}

QList<QPointer<LiveStrokeItem>> BeautifulDrawingView::takeLiveLayers()
{
    QList<QPointer<LiveStrokeItem>> taken;
    taken.swap(m_layersAddedOnAnnotationView);
    if (m_curlayer && taken.contains(m_curlayer))
        m_curlayer = nullptr;
    if (m_strokelayer && taken.contains(m_strokelayer))
        m_strokelayer = nullptr;
    return taken;
}

int BeautifulDrawingView::liveLayerCount() const
{
    return int(m_ownLayers.size()) + int(m_layersAddedOnAnnotationView.size());
}

void BeautifulDrawingView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto &layer : m_ownLayers)
        layer->paintInto(painter, QRectF());
    for (const QPainterPath &path : std::as_const(m_connectors))
        painter.fillPath(path, selectedBrush()->color.alpha() ? selectedBrush()->color : QColor(Qt::black));
    if (m_snapMarkShown) {
        painter.setOpacity(m_snapPhase.opacity());
        painter.setBrush(QColor(0, 122, 255));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(m_snapPos, m_snapPhase.radius(), m_snapPhase.radius());
    }
}

void BeautifulDrawingView::handleSample(const ui::PointerSample &sample)
{
    const QPointF previous = m_pointerDown ? m_lastPointer : sample.position;
    const CanvasTouch touch = canvasTouchFromSample(sample, sample.position, previous);
    switch (sample.phase) {
    case ui::PointerPhase::Began:
        m_pointerDown = true;
        if (isConnector())
            connectorBegan(sample.position);
        else
            touchBeganEvent(touch);
        break;
    case ui::PointerPhase::Moved:
        if (!m_pointerDown)
            return;
        if (isConnector())
            connectorMoved(sample.position);
        else
            touchMovedEvent(std::nullopt, {touch});
        break;
    case ui::PointerPhase::Ended:
    case ui::PointerPhase::Cancelled:
        if (!m_pointerDown)
            return;
        m_pointerDown = false;
        if (isConnector())
            connectorEnded();
        else
            touchEndEvent();
        break;
    }
    m_lastPointer = sample.position;
}

void BeautifulDrawingView::tabletEvent(QTabletEvent *event)
{
    if (m_annotationViewLayer)
        return;
    event->accept();
    ui::PointerSample sample = ui::sampleFromTabletEvent(*event, ui::monotonicMicroseconds());
    m_stylusDown = sample.phase == ui::PointerPhase::Began || sample.phase == ui::PointerPhase::Moved;
    if (sample.phase == ui::PointerPhase::Moved && !m_pointerDown)
        return;
    handleSample(sample);
}

void BeautifulDrawingView::mousePressEvent(QMouseEvent *event)
{
    if (m_annotationViewLayer || m_stylusDown || event->button() != Qt::LeftButton)
        return;
    handleSample(ui::sampleFromMouseEvent(*event, ui::monotonicMicroseconds()));
}

void BeautifulDrawingView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_annotationViewLayer || m_stylusDown)
        return;
    handleSample(ui::sampleFromMouseEvent(*event, ui::monotonicMicroseconds()));
}

void BeautifulDrawingView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_annotationViewLayer || m_stylusDown || event->button() != Qt::LeftButton)
        return;
    handleSample(ui::sampleFromMouseEvent(*event, ui::monotonicMicroseconds()));
}

}  // namespace inkcanvas
