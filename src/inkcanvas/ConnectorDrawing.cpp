// The connector part of the ink canvas: a straight connector from the touch-down point to the current
// point, whose ends snap to the demonstration boxes, with a pulsing mark at the snapped point.
#include "inkcanvas/BeautifulDrawingView.h"

#include <QTimer>

namespace inkcanvas {

void BeautifulDrawingView::connectorBegan(const QPointF &p)
{
    if (annotationViewLayer())
        return;
    if (!m_demo)
        m_demo = std::make_unique<ConnectorDemo>(QSizeF(size()));
    // The box under the press is remembered so that connectorMoved can exclude it; a connector
    // cannot end on the box it started from.
    m_connectAnnot = m_demo->target(std::nullopt, p);
    QPointF start = p;
    if (m_connectAnnot) {
        start = m_demo->nearestOutlinePoint(*m_connectAnnot, p);
        showConnectorFitMark(start);
    }
    m_connectStart = start;
    // The end lies 0.001 beside the start, so the line has a length and a direction before the
    // first move. connectorMoved then replaces this entry instead of adding another.
    m_connectors.append(
        ConnectorDemo::connectorShape(*selectedBrush(), rect(), start, start + QPointF(0.001, 0)).shapePath);
    update();
}

void BeautifulDrawingView::connectorMoved(const QPointF &p)
{
    if (annotationViewLayer() || !m_connectStart || !m_demo)
        return;
    // After a press outside both boxes nothing is excluded, and the end may snap to either.
    m_connectAnnot1 = m_demo->target(m_connectAnnot, p);
    QPointF end = p;
    if (m_connectAnnot1) {
        end = m_demo->nearestOutlinePoint(*m_connectAnnot1, p);
        showConnectorFitMark(end);
    } else {
        hideConnectorFitMark();
    }
    m_connectors.last() = ConnectorDemo::connectorShape(*selectedBrush(), rect(), *m_connectStart, end).shapePath;
    update();
}

// Only the drag state is dropped; the finished path stays in m_connectors and goes on being
// painted.
void BeautifulDrawingView::connectorEnded()
{
    hideConnectorFitMark();
    m_connectAnnot.reset();
    m_connectAnnot1.reset();
    m_connectStart.reset();
}

void BeautifulDrawingView::showConnectorFitMark(const QPointF &point)
{
    m_snapPos = point;
    m_snapMarkShown = true;
    // Repeated calls during a drag only move the mark: the running timer is kept, so the pulse is
    // not restarted by each move. Ten ticks of 50 ms make one cycle.
    if (!m_snapTimer) {
        m_snapTimer = new QTimer(this);
        m_snapTimer->setInterval(50);
        connect(m_snapTimer, &QTimer::timeout, this, &BeautifulDrawingView::connectorFitMarkTick);
        m_snapTimer->start();
    }
}

void BeautifulDrawingView::hideConnectorFitMark()
{
    m_snapMarkShown = false;
    if (m_snapTimer) {
        m_snapTimer->stop();
        m_snapTimer->deleteLater();
        // The null pointer makes the next showConnectorFitMark create a fresh timer.
        m_snapTimer = nullptr;
    }
    update();
}

void BeautifulDrawingView::connectorFitMarkTick()
{
    m_snapPhase.tick();
    update();
}

}  // namespace inkcanvas
