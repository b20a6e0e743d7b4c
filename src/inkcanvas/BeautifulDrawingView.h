#pragma once

#include "ink/BrushBase.h"
#include "ink/MyLine.h"
#include "inkcanvas/CanvasTouch.h"
#include "inkcanvas/ConnectorDemo.h"
#include "inkcanvas/LiveStrokeItem.h"
#include "inkcanvas/StrokeSampler.h"

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QGraphicsItem;
class QTimer;

namespace inkcanvas {

class BeautifulDrawingViewDelegate {
public:
    virtual ~BeautifulDrawingViewDelegate() = default;
    // The stroke ended: `points` still holds its samples until this returns.
    virtual void drawingViewDidEndStroke() = 0;
};

// The ink canvas: turns the samples of one stroke into LinePoints (StrokeSampler) and shows the stroke
// live while it is drawn (LiveStrokeItem). It stores nothing.
//
// Driven: the pen input sets `annotationViewLayer` (an item of the note's scene) and `drawOffset` and
// calls touchBeganEvent / touchMovedEvent / touchEndEvent itself; the live items go under that item.
// Self-driven (no annotationViewLayer): the widget takes tablet and mouse input itself and paints its
// own live items; a Connector brush then draws connectors between the two demonstration boxes.
//
// Though a widget (the design's name for the drawing view), in the editor it is never shown: the pen
// input (peninput::FloatingSelectionView) keeps two of them hidden as the controllers of the live
// stroke, and only their items in the note's scene are seen. Only the practice areas show one.
class BeautifulDrawingView : public QWidget {
    Q_OBJECT
public:
    explicit BeautifulDrawingView(QWidget *parent = nullptr);
    ~BeautifulDrawingView() override;

    void setSelectedBrush(std::shared_ptr<ink::BrushBase> brush);
    const std::shared_ptr<ink::BrushBase> &selectedBrush() const { return m_sampler.brush(); }
    void setDelegate(BeautifulDrawingViewDelegate *delegate) { m_delegate = delegate; }
    // The zoom of the content under the canvas; sets the thinning distance and the buffer resolution.
    void setScaleFactor(double scale) { m_sampler.setScaleFactor(scale); }
    double scaleFactor() const { return m_sampler.scaleFactor(); }
    void setPixelRatio(double ratio) { m_pixelRatio = ratio > 0 ? ratio : 1; }
    void setAnnotationViewLayer(QGraphicsItem *layer) { m_annotationViewLayer = layer; }
    QGraphicsItem *annotationViewLayer() const { return m_annotationViewLayer; }
    void setDrawOffset(const QPointF &offset) { m_drawOffset = offset; }
    QPointF drawOffset() const { return m_drawOffset; }

    const QList<ink::LinePoint> &points() const { return m_sampler.points(); }
    LiveStrokeItem *curlayer() const { return m_curlayer; }
    LiveStrokeItem *strokelayer() const { return m_strokelayer; }
    // The bounding box of the stroke's outline (zero without a stroke).
    QRectF strokeBounds() const { return m_sampler.outlineBounds(); }

    void touchBeganEvent(const CanvasTouch &touch);
    // `touches`: the coalesced touches of one event, the newest last. Returns how many samples it added.
    int touchMovedEvent(const std::optional<ink::MyLine> &ruler, const QList<CanvasTouch> &touches);
    void touchEndEvent();
    // Forgets the stroke; what was drawn stays.
    void clearPoints();
    // Removes everything drawn, in the canvas and under annotationViewLayer.
    void clearCanvas();
    // Hands over the live items placed under annotationViewLayer (the pen input removes them once the
    // stored stroke shows); the canvas forgets them.
    QList<QPointer<LiveStrokeItem>> takeLiveLayers();
    int liveLayerCount() const;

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
    void newStrokeLayer();
    LiveStrokeItem *makeLayer(const QColor &color, double opacity);
    void redrawLive();
    void handleSample(const ui::PointerSample &sample);
    void showConnectorFitMark(const QPointF &point);
    void hideConnectorFitMark();
    bool isConnector() const { return selectedBrush()->name == values::BrushName::Connector; }

    StrokeSampler m_sampler;
    BeautifulDrawingViewDelegate *m_delegate = nullptr;
    QGraphicsItem *m_annotationViewLayer = nullptr;
    QPointF m_drawOffset;
    double m_pixelRatio = 1;
    LiveStrokeItem *m_curlayer = nullptr;
    LiveStrokeItem *m_strokelayer = nullptr;
    int m_drawnFinal = 0;  // samples whose segment into them is rasterised
    std::vector<std::unique_ptr<LiveStrokeItem>> m_ownLayers;  // self-driven
    QList<QPointer<LiveStrokeItem>> m_layersAddedOnAnnotationView;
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
