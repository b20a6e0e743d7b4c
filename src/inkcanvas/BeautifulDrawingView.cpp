/*
 * Feeds tablet events and left-button mouse events through one function, handleSample, which
 * extends an ink stroke or drags out a connector, depending on the selected brush. Two flags guard
 * the flow: m_pointerDown drops moves and releases that had no press, and m_stylusDown keeps mouse
 * events out while the pen draws. Changes to the ink or connectors request a repaint, and
 * paintEvent draws the ink layers first, then the connectors, then the pulsing snap mark. With an
 * annotation view layer set, the input handlers leave every event alone.
 */
#include "inkcanvas/BeautifulDrawingView.h"

#include "platform/ui/PointerSample.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QTabletEvent>
#include <QTimer>

namespace inkcanvas {

BeautifulDrawingView::BeautifulDrawingView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Without tablet tracking, Qt sends pen moves only while the pen is pressed; tabletEvent
    // relies on this when it counts a move as pen contact.
    setAttribute(Qt::WA_TabletTracking, false);
    m_ink.setChanged([this] { update(); });
}

BeautifulDrawingView::~BeautifulDrawingView() = default;

void BeautifulDrawingView::clearCanvas()
{
    m_ink.clearCanvas();
    m_connectors.clear();
    hideConnectorFitMark();
    update();
}

void BeautifulDrawingView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto &layer : m_ink.ownLayers())
        layer->paintInto(painter, QRectF());
    // A brush colour with alpha 0 falls back to opaque black.
    for (const QPainterPath &path : std::as_const(m_connectors))
        painter.fillPath(path, selectedBrush()->color.alpha() ? selectedBrush()->color : QColor(Qt::black));
    if (m_snapMarkShown) {
        // The opacity stays set on the painter, so the mark comes last. At phase 20 it is a circle
        // of radius 20 with opacity 1 − 20/49, about 0.59.
        painter.setOpacity(m_snapPhase.opacity());
        painter.setBrush(QColor(0, 122, 255));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(m_snapPos, m_snapPhase.radius(), m_snapPhase.radius());
    }
}

void BeautifulDrawingView::handleSample(const ui::PointerSample &sample)
{
    // A press has no earlier position, so it serves as its own previous one and the first touch
    // shows no movement.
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
    if (annotationViewLayer())
        return;
    // An accepted tablet event keeps Qt from synthesizing a mouse event for the same pen action.
    event->accept();
    ui::PointerSample sample = ui::sampleFromTabletEvent(*event, ui::monotonicMicroseconds());
    m_stylusDown = sample.phase == ui::PointerPhase::Began || sample.phase == ui::PointerPhase::Moved;
    if (sample.phase == ui::PointerPhase::Moved && !m_pointerDown)
        return;
    handleSample(sample);
}

void BeautifulDrawingView::mousePressEvent(QMouseEvent *event)
{
    if (annotationViewLayer() || m_stylusDown || event->button() != Qt::LeftButton)
        return;
    handleSample(ui::sampleFromMouseEvent(*event, ui::monotonicMicroseconds()));
}

void BeautifulDrawingView::mouseMoveEvent(QMouseEvent *event)
{
    if (annotationViewLayer() || m_stylusDown)
        return;
    handleSample(ui::sampleFromMouseEvent(*event, ui::monotonicMicroseconds()));
}

void BeautifulDrawingView::mouseReleaseEvent(QMouseEvent *event)
{
    if (annotationViewLayer() || m_stylusDown || event->button() != Qt::LeftButton)
        return;
    handleSample(ui::sampleFromMouseEvent(*event, ui::monotonicMicroseconds()));
}

}  // namespace inkcanvas
