#pragma once

#include "inkcanvas/ConnectorDemo.h"
#include "inkcanvas/LiveInk.h"

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QGraphicsItem;
class QTimer;

namespace inkcanvas {

// The drawing view: a widget over one LiveInk that takes tablet and mouse input itself and paints the
// live items the ink keeps; a Connector brush draws connectors between the two demonstration boxes
// instead. The practice areas show one. (The editor's pen input drives LiveInk objects directly; given an
// annotationViewLayer, this widget leaves the input to its driver as well.)
class BeautifulDrawingView : public QWidget {
    Q_OBJECT
public:
    explicit BeautifulDrawingView(QWidget *parent = nullptr);
    ~BeautifulDrawingView() override;

    // The stroke API of its LiveInk.
    LiveInk &ink() { return m_ink; }
    void setSelectedBrush(std::shared_ptr<ink::BrushBase> brush) { m_ink.setSelectedBrush(std::move(brush)); }
    const std::shared_ptr<ink::BrushBase> &selectedBrush() const { return m_ink.selectedBrush(); }
    void setDelegate(BeautifulDrawingViewDelegate *delegate) { m_ink.setDelegate(delegate); }
    void setScaleFactor(double scale) { m_ink.setScaleFactor(scale); }
    double scaleFactor() const { return m_ink.scaleFactor(); }
    void setPixelRatio(double ratio) { m_ink.setPixelRatio(ratio); }
    void setAnnotationViewLayer(QGraphicsItem *layer) { m_ink.setAnnotationViewLayer(layer); }
    QGraphicsItem *annotationViewLayer() const { return m_ink.annotationViewLayer(); }
    void setDrawOffset(const QPointF &offset) { m_ink.setDrawOffset(offset); }
    QPointF drawOffset() const { return m_ink.drawOffset(); }
    const QList<ink::LinePoint> &points() const { return m_ink.points(); }
    LiveStrokeItem *curlayer() const { return m_ink.curlayer(); }
    LiveStrokeItem *strokelayer() const { return m_ink.strokelayer(); }
    QRectF strokeBounds() const { return m_ink.strokeBounds(); }
    void touchBeganEvent(const CanvasTouch &touch) { m_ink.touchBeganEvent(touch); }
    int touchMovedEvent(const std::optional<ink::MyLine> &ruler, const QList<CanvasTouch> &touches)
    {
        return m_ink.touchMovedEvent(ruler, touches);
    }
    void touchEndEvent() { m_ink.touchEndEvent(); }
    void clearPoints() { m_ink.clearPoints(); }
    // Removes everything drawn: the ink's items and the connectors.
    void clearCanvas();
    QList<QPointer<LiveStrokeItem>> takeLiveLayers() { return m_ink.takeLiveLayers(); }
    int liveLayerCount() const { return m_ink.liveLayerCount(); }

    // Connectors (self-driven only).
    void connectorBegan(const QPointF &point);
    void connectorMoved(const QPointF &point);
    void connectorEnded();
    const QList<QPainterPath> &connectorPaths() const { return m_connectors; }
    bool isSnapMarkShown() const { return m_snapMarkShown; }
    QPointF snapMarkPosition() const { return m_snapPos; }
    const SnapMarkPhase &snapMarkPhase() const { return m_snapPhase; }
    void connectorFitMarkTick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void tabletEvent(QTabletEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void handleSample(const ui::PointerSample &sample);
    void showConnectorFitMark(const QPointF &point);
    void hideConnectorFitMark();
    bool isConnector() const { return selectedBrush()->name == values::BrushName::Connector; }

    LiveInk m_ink;
    QPointF m_lastPointer;
    bool m_pointerDown = false;
    bool m_stylusDown = false;

    std::unique_ptr<ConnectorDemo> m_demo;
    std::optional<int> m_connectAnnot;
    std::optional<int> m_connectAnnot1;
    std::optional<QPointF> m_connectStart;
    QList<QPainterPath> m_connectors;
    QTimer *m_snapTimer = nullptr;
    bool m_snapMarkShown = false;
    QPointF m_snapPos;
    SnapMarkPhase m_snapPhase;
};

}  // namespace inkcanvas
